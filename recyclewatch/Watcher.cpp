// Unloading safely is the hard part here. The library stops its thread from
// DllMain, under the loader lock, which a thread needs both to start and to
// end. So:
// - A thread created at load cannot enter its procedure before the loader
//   lock is free; if the library were unloaded first, it would then jump into
//   freed code. The thread is therefore created suspended and resumed only
//   after an entry point has run, outside the loader lock, and that entry
//   point waits until the thread is inside its procedure. A thread still
//   suspended at unload never ran anything and is simply terminated.
// - Waiting on the thread handle under the loader lock would deadlock, so the
//   stop watches watcherAlive, then makes sure the thread has also left the
//   library's code before the library goes away.
// - The shell's first use on a thread takes the loader lock (it loads and
//   initialises what the bin folder needs). The thread does that set-up while
//   the entry point waits for it, so that an unload during the first poll
//   does not stall on the lock until the thread has to be terminated.
// - The pause is a wait on an event the stop sets, so an unload does not wait
//   for the check interval to run out.
#include "recyclewatch/Watcher.h"

#include "common/Barrier.h"
#include "common/Raii.h"
#include "host/HostContract.h"
#include "recyclewatch/BinMeasure.h"
#include "recyclewatch/WatchState.h"

#include <objbase.h>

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
std::atomic<bool> watcherReady{false};    // and is past its first-time set-up
bool watcherReleased = false;  // Tesselon's thread only
common::UniqueHandle watcherThread;
common::UniqueHandle wakeEvent;

// COM for the shell, on the watcher thread, for one measurement. Held only
// while measuring, so that the thread ends without a COM teardown, which
// could need the loader lock that an unload holds.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

void poll() {
    if (!hasWatchedObjects()) return;
    uint64_t byteTotal = 0;
    uint64_t itemCount = 0;
    {
        ComApartment com;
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

// The thread's first contact with the window manager, COM and the shell.
void prepareThread() {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    ComApartment com;
    prepareRecycleBin();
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
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(moduleInstance);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        reinterpret_cast<const BYTE*>(moduleInstance) + dos->e_lfanew);
    const auto begin = reinterpret_cast<uintptr_t>(moduleInstance);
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
    wakeEvent.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    watcherThread.reset(
        CreateThread(nullptr, 0, watcherThreadProc, nullptr, CREATE_SUSPENDED, nullptr));
}

void releaseWatcher() {
    if (watcherReleased || !watcherThread) return;
    watcherReleased = true;
    if (ResumeThread(watcherThread.get()) == static_cast<DWORD>(-1)) return;
    const DWORD start = GetTickCount();
    while (!watcherReady.load() && GetTickCount() - start < kStartWaitMs) Sleep(1);
}

void stopWatcher() {
    const DWORD start = GetTickCount();
    watcherRunning.store(false);
    if (!watcherThread) return;
    if (!watcherStarted.load()) {
        // Suspended since load, or resumed but never reached its procedure:
        // it holds nothing, and it must never run once the library is gone.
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
}

DWORD WINAPI watcherThreadProc(void*) {
    watcherStarted.store(true);
    watcherAlive.store(true);
    common::Guarded(0, [] {
        prepareThread();
        return 0;
    });
    watcherReady.store(true);
    common::Guarded(0, [] {
        runPolls();
        return 0;
    });
    watcherAlive.store(false);
    ExitThread(1);
}

}  // namespace recyclewatch
