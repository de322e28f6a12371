// Driving windows of the test's main thread from a second thread, as a user
// would, while the main thread sits in a modal loop.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace formkittest {

// Polls until find() gives a window or the timeout passes (then null).
HWND WaitForWindow(const std::function<HWND()>& find,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
// A visible dialog box (class "#32770") of the given thread, or null.
HWND FindThreadDialog(DWORD threadId);
std::string WindowText(HWND window);

// The system colour chooser, shown with its colour editor.
COLORREF ChooserColour(HWND chooser);
void SetChooserColour(HWND chooser, COLORREF colour);

// Presses a push button (posted, so a modal loop it starts does not block the caller).
void Press(HWND button);

// Runs the body on a second thread for the lifetime of this object.
class Driver {
public:
    explicit Driver(std::function<void()> body) : thread_(std::move(body)) {}
    ~Driver() { join(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    DWORD mainThread() const { return main_; }

private:
    DWORD main_ = GetCurrentThreadId();
    std::thread thread_;
};

}  // namespace formkittest
