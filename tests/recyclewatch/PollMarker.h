// Makes the end of each of the watcher thread's polls visible to a test.
// Every poll ends in a pause, which is a wait the library imports: while a
// PollMarker lives, that wait, on any thread but the test's own, first posts
// kPollEnd to "TSmain". Posts from one thread keep their order, so the window
// receives each poll's notifications and then its kPollEnd, and the
// notifications between two kPollEnd are exactly one poll's.
#pragma once

#include "tests/support/HostWindow.h"

#include <windows.h>

#include <vector>

namespace trashwatchtest {

constexpr UINT kPollEnd = WM_APP + 0x78;

class PollMarker {
public:
    // Before the library's first entry point, so the thread pauses through it.
    explicit PollMarker(HMODULE trashwatch);
    ~PollMarker();
    PollMarker(const PollMarker&) = delete;
    PollMarker& operator=(const PollMarker&) = delete;

    bool patched() const { return real_ != nullptr; }
    // Pauses begun so far, whether or not a window took their kPollEnd.
    static long Pauses();

private:
    HMODULE module_;
    void* real_;
};

// The notifications of each poll that has ended, in order, from the recorded
// messages: the first entry holds what came before the first kPollEnd.
std::vector<std::vector<testsupport::PostedMessage>> EndedPolls(
    const std::vector<testsupport::PostedMessage>& messages);

}  // namespace trashwatchtest
