/*
 * Replaces one module's import of WaitForSingleObject with a wrapper that announces each pause and
 * then performs the real wait. The constructor fills the shared atomics before it patches, since
 * the watcher's thread may enter the wrapper at once; the destructor puts the old import back.
 * EndedPolls works later, on the recorded messages alone.
 */
#include "tests/recyclewatch/PollMarker.h"

#include "host/HostContract.h"
#include "tests/support/ImportTable.h"

#include <atomic>

namespace trashwatchtest {

namespace {

using WaitFn = DWORD(WINAPI*)(HANDLE, DWORD);

std::atomic<WaitFn> realWait{nullptr};
std::atomic<DWORD> testThread{0};
std::atomic<long> pauses{0};

DWORD WINAPI MarkedWait(HANDLE object, DWORD milliseconds) {
    if (GetCurrentThreadId() != testThread.load()) {
        ++pauses;
        HWND host = FindWindowA(host::kMainWindowName, host::kMainWindowName);
        if (host) PostMessageA(host, kPollEnd, 0, 0);
    }
    return realWait.load()(object, milliseconds);
}

}  // namespace

PollMarker::PollMarker(HMODULE trashwatch) : module_(trashwatch), real_(nullptr) {
    testThread = GetCurrentThreadId();
    pauses = 0;
    // MarkedWait calls through this pointer, so it must be set before the import leads there.
    realWait = reinterpret_cast<WaitFn>(reinterpret_cast<void*>(&WaitForSingleObject));
    real_ =
        testsupport::PatchImport(module_, "WaitForSingleObject", reinterpret_cast<void*>(&MarkedWait));
}

PollMarker::~PollMarker() {
    if (real_) testsupport::PatchImport(module_, "WaitForSingleObject", real_);
}

long PollMarker::Pauses() { return pauses.load(); }

std::vector<std::vector<testsupport::PostedMessage>> EndedPolls(
    const std::vector<testsupport::PostedMessage>& messages) {
    std::vector<std::vector<testsupport::PostedMessage>> polls;
    std::vector<testsupport::PostedMessage> current;
    for (const auto& m : messages) {
        if (m.message == kPollEnd) {
            polls.push_back(current);
            current.clear();
        } else if (m.message == host::kObjectNotification) {
            current.push_back(m);
        }
    }
    // Notifications after the last kPollEnd are left out, as their poll has not ended. A poll
    // without notifications still yields an empty entry.
    return polls;
}

}  // namespace trashwatchtest
