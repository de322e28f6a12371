// Plays the user of a modal call (a dialog's or a form's loop) from a second
// thread while the thread that made the driver sits in that call: finds the
// call's windows, waits for them under the one deadline and talks to them
// with messages that cannot hang the suite.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// The user's thread. It plays while the maker's thread is inside the modal
// call; once that call has returned (callReturned()), every wait of this
// file on the user's thread ends at once instead of running to its deadline.
class ModalDriver {
public:
    // `rescue`, when given, is called on the user's thread again and again
    // once `play` is done and the call still has not returned, until it
    // does: a window left open would hold the suite for ever. A play cut
    // short by a fatal failure is rescued at once.
    explicit ModalDriver(std::function<void()> play, std::function<void()> rescue = {});
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Call when the modal call has returned: ends the user's waits and joins.
    void callReturned();
    // The thread that made the driver, the one running the modal call.
    DWORD modalThread() const { return modalThread_; }

private:
    const DWORD modalThread_ = GetCurrentThreadId();
    std::atomic<bool> returned_{false};
    std::thread thread_;
};

// Runs call() on this thread while `play` drives from a second one, and
// gives what call() gave.
template <typename Call>
auto RunModal(Call&& call, std::function<void()> play, std::function<void()> rescue = {}) {
    ModalDriver driver(std::move(play), std::move(rescue));
    auto result = call();
    driver.callReturned();
    return result;
}

// Whether the modal call this user thread plays against has returned (false
// on any other thread).
bool ModalCallReturned();

// Shown top-level windows of `thread` with this caption; `owner`, when given,
// must own them.
std::vector<HWND> ThreadWindows(DWORD thread, const std::string& caption, HWND owner = nullptr);

// Waits for `done` without pumping (a user thread must not dispatch the
// modal thread's messages) under the one deadline; a wait that runs out fails
// the test naming `what`. On a user thread it also ends, false and without a
// failure of its own, once the modal call has returned.
bool WaitUntil(const std::string& what, const std::function<bool()>& done);
// Waits the same way until find() gives a window; null when none came.
HWND WaitForWindow(const std::string& what, const std::function<HWND()>& find);
bool WaitUntilGone(HWND window, const std::string& what = "a window to close");

// Sent with a timeout, so that a stuck window fails the test instead of
// hanging it: a message that goes unanswered is a failure.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
std::string ControlText(HWND dialog, int id);
void SetControlText(HWND dialog, int id, const std::string& text);
// A button that opens or ends a modal window: posted, so it never blocks us.
void PostClick(HWND dialog, int id);

}  // namespace testsupport
