// Plays the user of a modal dialog from a second thread while the thread that
// owns the dialog sits in its modal loop: finds windows by caption, reads and
// changes controls with messages, presses buttons and keys.
#pragma once

#include "tests/support/ColourChooser.h"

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

// The platform colour chooser's driver is shared with the form layer's tests.
using testsupport::ColourChooser;
using testsupport::WaitForColourChooser;

}  // namespace dialogs
