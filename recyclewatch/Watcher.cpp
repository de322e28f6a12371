// Unloading safely is the hard part here. The library stops its thread from
// DllMain, under the loader lock, which a thread needs both to start and to
// end. So:
// - No thread is made at load. A host that scans its plug-in folder loads
//   and unloads a library without calling it, and a thread ended at unload
//   before it ever ran can take the 32-bit process with it. The first entry
//   point, outside the loader lock, starts the thread and waits only until
//   it is inside its procedure: from then on the stop can see it and wait
//   for it, and it can never jump into a library already gone.
// - The thread's first contact with COM and the shell (slow on a cold shell,
//   or with removable and network drives) is its own affair, at its first
//   poll with a watched object: the host's thread never waits for it. An
//   unload during that very first set-up of the process may find the thread
//   waiting for the loader lock, and then ends it by the last resort.
// - Waiting on the thread handle under the loader lock would deadlock, so the
//   stop watches watcherAlive, then makes sure the thread has also left the
//   library's code before the library goes away. TerminateThread is the last
//   resort, after 2000 ms.
// - The pause is a wait on an event the stop sets, so an unload does not wait
//   for the check interval to run out.
#include "recyclewatch/Watcher.h"

#include "common/Barrier.h"
#include "common/Module.h"
#include "common/Raii.h"
#include "host/HostContract.h"
#include "recyclewatch/BinMeasure.h"
#include "recyclewatch/WatchState.h"

#include <atomic>
#include <cstdint>

namespace recyclewatch {

namespace {

constexpr DWORD kStopLimitMs = 2000;
constexpr DWORD kStopStepMs = 10;
constexpr DWORD kStartWaitMs = 5000;
constexpr DWORD kLongestPauseMs = INFINITE - 1;

std::atomic<bool> watcherRunning{true};
std::atomic<bool> watcherAlive{false};
std::atomic<bool> watcherStarted{false};  // the thread has entered its procedure
common::UniqueHandle watcherThread;
common::UniqueHandle wakeEvent;
common::UniqueHandle startedEvent;  // set with watcherStarted: the start waits on it, not in steps

void poll() {
    if (!hasWatchedObjects()) return;
    uint64_t byteTotal = 0;
    uint64_t itemCount = 0;
    {
        // COM for the shell, held only while measuring, so that the thread
        // ends without a COM teardown, which could need the loader lock that
        // an unload holds. Without COM the shell cannot be asked: this poll
        // measures nothing (an empty bin would be announced wrongly) and the
        // next one tries again.
        common::ComApartment com;
        if (!com.usable()) return;
        itemCount = measureRecycleBin(&byteTotal);
    }
    HWND host = FindWindowA(host::kMainWindowName, host::kMainWindowName);
    announcePoll(itemCount, byteTotal, host);
}

void pause() {
    // Seconds beyond what a wait can express pause for the longest wait.
    const uint64_t ms = static_cast<uint64_t>(checkIntervalNow()) * 1000;
    const DWORD wait = ms > kLongestPauseMs ? kLongestPauseMs : static_cast<DWORD>(ms);
    if (wakeEvent)
        WaitForSingleObject(wakeEvent.get(), wait);
    else
        Sleep(wait);
}

// The thread's first contact with the window manager. COM and the shell
// wait for the first poll with a watched object: a host that only asks the
// plug-in about itself and unloads it never sets them up on this thread.
void prepareThread() {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

void runPolls() {
    while (watcherRunning.load()) {
        poll();
        if (!watcherRunning.load()) break;
        pause();
    }
}

// Whether the thread has ended or runs outside this library's image: once
// watcherAlive is clear the thread is a few instructions from ExitThread, and
// the library must not be unmapped under those instructions.
bool threadOutsideLibrary(HANDLE thread) {
    if (WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) return true;
    // The image's headers, reached by address: they lie beyond the one DOS
    // header that the linker's symbol names.
    const auto begin = reinterpret_cast<uintptr_t>(common::ThisModule());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(begin);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(begin + dos->e_lfanew);
    const uintptr_t end = begin + nt->OptionalHeader.SizeOfImage;
    if (SuspendThread(thread) == static_cast<DWORD>(-1)) return true;  // already gone
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    const bool known = GetThreadContext(thread, &context) != FALSE;
    ResumeThread(thread);
#ifdef _WIN64
    const uintptr_t at = context.Rip;
#else
    const uintptr_t at = context.Eip;
#endif
    return known && (at < begin || at >= end);
}

}  // namespace

void startWatcher() {
    if (watcherThread) return;
    // Without its wake event the thread could not be stopped at once; a
    // failure to make either is tried again at the next entry point.
    if (!wakeEvent) wakeEvent.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!startedEvent) startedEvent.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!wakeEvent || !startedEvent) return;
    watcherThread.reset(CreateThread(nullptr, 0, watcherThreadProc, nullptr, 0, nullptr));
    if (!watcherThread) return;
    WaitForSingleObject(startedEvent.get(), kStartWaitMs);
}

void stopWatcher() {
    const DWORD start = GetTickCount();
    watcherRunning.store(false);
    if (!watcherThread) return;
    if (!watcherStarted.load()) {
        // Made, but it did not reach its procedure within the start wait: it
        // holds nothing, and it must never run once the library is gone.
        TerminateThread(watcherThread.get(), 0);
        return;
    }
    if (wakeEvent) SetEvent(wakeEvent.get());
    for (;;) {
        if (!watcherAlive.load() && threadOutsideLibrary(watcherThread.get())) return;
        Sleep(kStopStepMs);
        if (GetTickCount() - start > kStopLimitMs) {
            TerminateThread(watcherThread.get(), 0);
            return;
        }
    }
}

void abandonWatcher() {
    watcherRunning.store(false);
    // The thread is gone already, possibly inside the table lock: touch
    // nothing it might have held, and leave the handles to the process's end.
    watcherThread.release();
    wakeEvent.release();
    startedEvent.release();
}

DWORD WINAPI watcherThreadProc(void*) {
    watcherAlive.store(true);
    watcherStarted.store(true);
    SetEvent(startedEvent.get());
    common::Guarded(0, [] {
        prepareThread();
        return 0;
    });
    common::Guarded(0, [] {
        runPolls();
        return 0;
    });
    watcherAlive.store(false);
    ExitThread(1);
}

}  // namespace recyclewatch
