// Plays the user of a modal dialog from a second thread while the thread that
// owns the dialog sits in its modal loop: finds windows by caption, reads and
// changes controls with messages, presses buttons and keys.
#pragma once

#include "tests/support/ColourChooser.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace dialogs {

// The user's thread. It plays while the dialog's thread is inside the modal
// call (TSConfig); once that call has returned, every wait of the driver on
// the user's thread ends at once instead of running to its deadline.
class UserThread {
public:
    // `rescue` is posted at the dialog's thread again and again when the
    // user is done and the call still has not returned, until it does.
    UserThread(std::function<void()> play, std::function<void()> rescue);
    ~UserThread();
    UserThread(const UserThread&) = delete;
    UserThread& operator=(const UserThread&) = delete;

    // Call when the modal call has returned: ends the user's waits and joins.
    void callReturned();

private:
    std::atomic<bool> returned_{false};
    std::thread thread_;
};

// Whether the modal call this user thread plays against has returned (false
// on any other thread).
bool CallReturned();

// Shown top-level windows of `thread` with this caption; `owner`, when given,
// must own them.
std::vector<HWND> ThreadWindows(DWORD thread, const std::string& caption, HWND owner = nullptr);
// Waits (without pumping: this is not the dialog's thread) for the first such
// window. Null, and a failure, when none appeared before the modal call
// returned or the deadline passed.
HWND WaitForWindow(DWORD thread, const std::string& caption, HWND owner = nullptr);
// Waits for `done` under the one deadline; a wait that runs out fails the
// test naming `what`. On a user thread it also ends, false and without a
// failure of its own, once the modal call has returned.
bool WaitUntil(const char* what, const std::function<bool()>& done);
bool WaitUntilGone(HWND window);

// Sent with a timeout, so that a stuck dialog fails the test instead of
// hanging it: a message that goes unanswered is a failure.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

std::string Text(HWND dialog, int id);
void SetText(HWND dialog, int id, const std::string& text);
bool Checked(HWND dialog, int id);
int Selection(HWND dialog, int id);  // CB_ERR when nothing is selected
std::string SelectionText(HWND dialog, int id);
// Selects as the user does: the list changes and the parent is told.
void Select(HWND dialog, int id, int index);
// A click that opens nothing modal (check box, radio button): done on return.
void Click(HWND dialog, int id);
// A button that opens or ends a modal window: posted, so it never blocks us.
void PostClick(HWND dialog, int id);
// Keys and the close box go through the dialog's own message loop.
void PostKey(HWND window, UINT virtualKey);
void PostCloseBox(HWND window);
// Waits until the dialog's thread has taken every message posted to it
// before this call: a posted key or command has then had its effect.
bool WaitUntilPostedTaken(HWND window);

// The platform colour chooser's driver is shared with the form layer's tests.
using testsupport::ColourChooser;
// The chooser `owner` opened on `thread`; on a user thread the wait ends,
// null, once the modal call has returned.
HWND WaitForColourChooser(DWORD thread, HWND owner);

}  // namespace dialogs
