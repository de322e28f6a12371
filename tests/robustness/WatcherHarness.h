// What the watcher's robustness suites share: the real DLL under a recording
// "TSmain" window, items in the sandboxed trash, a dialog driver that answers
// the properties dialog from inside its modal loop, and process-level checks.
#pragma once

#include "host/HostContract.h"
#include "recyclewatch/RecycleWatchSettings.h"
#include "tests/recyclewatch/TrashFolder.h"
#include "tests/support/HostWindow.h"
#include "tests/support/PluginLibrary.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <set>

namespace robustness {

constexpr uint32_t kFirstCode = 8750393;  // NOTIFY_BIN_EMPTY
constexpr uint32_t kLastCode = 8750396;   // NOTIFY_BIN_WARNING

// Threads of this process now; a thread left behind by an unloaded library
// shows up here.
int ThreadCount();

// Milliseconds that `body` took.
double TimeMs(const std::function<void()>& body);

// Every notification recorded so far has a known code and an id from `ids`.
::testing::AssertionResult OnlyKnownNotifications(const testsupport::HostWindow& window,
                                                  const std::set<int32_t>& ids);

// Answers the properties dialog that opens on this thread: random text in its
// edits, random checks, then OK, Cancel or the close box. Armed before
// TSConfig; runs from a thread timer that the dialog's modal loop dispatches.
class DialogDriver {
public:
    explicit DialogDriver(std::mt19937& random);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;
    bool answered() const { return answered_; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void answer(HWND dialog);
    std::mt19937& random_;
    UINT_PTR timer_ = 0;
    bool answered_ = false;
};

}  // namespace robustness
