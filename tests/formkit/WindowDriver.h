// Driving windows of the test's main thread from a second thread, as a user
// would, while the main thread sits in a modal loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace formkittest {

// Waits, without pumping (this is not the windows' thread), until find()
// gives a window. A wait that runs out fails the test naming `what`. When
// `returned` is given and set, the call that would show the window has
// returned: the wait ends at once, with null and no failure.
HWND WaitForWindow(const char* what, const std::function<HWND()>& find,
                   const std::atomic<bool>* returned = nullptr);
// Waits the same way until the window is gone; false (and a failure) when it stays.
bool WaitUntilGone(const char* what, HWND window, const std::atomic<bool>* returned = nullptr);
// A visible dialog box (class "#32770") of the given thread, or null.
HWND FindThreadDialog(DWORD threadId);
std::string WindowText(HWND window);

// The system colour chooser, shown with its colour editor.
COLORREF ChooserColour(HWND chooser);
void SetChooserColour(HWND chooser, COLORREF colour);

// Presses a push button (posted, so a modal loop it starts does not block the caller).
void Press(HWND button);

// Runs the body on a second thread for the lifetime of this object, while
// the thread that made it runs a call; returned() tells the body that the
// call is over, once the maker says so with callReturned().
class Driver {
public:
    explicit Driver(std::function<void()> body) : thread_(std::move(body)) {}
    ~Driver() { join(); }
    void callReturned() { returned_ = true; }
    void join() {
        callReturned();
        if (thread_.joinable()) thread_.join();
    }
    DWORD mainThread() const { return main_; }
    const std::atomic<bool>* returned() const { return &returned_; }

private:
    DWORD main_ = GetCurrentThreadId();
    std::atomic<bool> returned_{false};
    std::thread thread_;
};

}  // namespace formkittest
