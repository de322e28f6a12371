// Plays the user of a modal dialog from a second thread while the thread that
// owns the dialog sits in its modal loop: finds windows by caption, reads and
// changes controls with messages, presses buttons and keys.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace dialogs {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWindowTimeout{5000};

// Shown top-level windows of `thread` with this caption; `owner`, when given,
// must own them.
std::vector<HWND> ThreadWindows(DWORD thread, const std::string& caption, HWND owner = nullptr);
// Waits (without pumping: this is not the dialog's thread) for the first such window.
HWND WaitForWindow(DWORD thread, const std::string& caption, HWND owner = nullptr,
                   std::chrono::milliseconds timeout = kWindowTimeout);
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWindowTimeout);
bool WaitUntilGone(HWND window, std::chrono::milliseconds timeout = kWindowTimeout);

// Sent with a timeout, so that a stuck dialog fails the test instead of hanging it.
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

// The platform colour chooser, as this platform builds it.
class ColourChooser {
public:
    explicit ColourChooser(HWND window) : window_(window) {}
    HWND window() const { return window_; }
    COLORREF shown() const;           // the red, green and blue fields
    void type(COLORREF colour) const;  // types into the red, green and blue fields
    bool fullyOpen() const;            // the "define custom colours" part is already open
    void addToCustomColours() const;
    void pickCustomColour(int index) const;  // a click on custom colour `index` (0..15)
    void ok() const { PostClick(window_, IDOK); }
    void cancel() const { PostClick(window_, IDCANCEL); }

private:
    HWND window_;
};

// The chooser that `dialog` opened, once it is there.
HWND WaitForColourChooser(DWORD thread, HWND dialog);

}  // namespace dialogs
