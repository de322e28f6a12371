/*
 * Finds a visible colour dialog among a thread's windows, then reads and works its controls by
 * their dialog ids. WaitForColourChooser yields the window that a ColourChooser wraps. Reads,
 * typed values and colour clicks go through Send, which waits for the dialog's answer, so the next
 * call sees their effect; only the closing buttons are posted.
 */
#include "tests/support/ColourChooser.h"

#include "tests/support/Deadline.h"

#include <colordlg.h>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

namespace {

// A message the chooser does not answer is a failure of the test, not a
// keystroke lost on the way: the fields would then read as whatever they held.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    // Stays 0 when the send fails, so after recording the failure the caller carries on with a
    // zero answer.
    DWORD_PTR result = 0;
    const auto limit = static_cast<UINT>(ScaledWait().count());
    if (SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, limit, &result) == 0) {
        const DWORD error = GetLastError();
        ADD_FAILURE() << "the colour chooser's window " << window << " did not answer message 0x"
                      << std::hex << message << std::dec
                      << (error == ERROR_TIMEOUT ? " within " + std::to_string(limit) + " ms"
                                                 : " (error " + std::to_string(error) + ")");
    }
    return static_cast<LRESULT>(result);
}

int Field(HWND chooser, int id) {
    char text[32] = {};
    Send(GetDlgItem(chooser, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    // The leading 0 lets an empty field read as 0 where std::stoi would throw; a field holding 37
    // becomes 037, still 37 in base ten.
    return std::stoi("0" + std::string(text));
}

void PostClick(HWND window, int id) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

struct OwnedDialog {
    HWND owner;
    HWND found;
};

// A named WINAPI function: on 32-bit Windows a lambda does not convert to a
// stdcall callback.
BOOL CALLBACK TakeOwnedDialog(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<OwnedDialog*>(lParam);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    // #32770 is the system's window class for dialogs. A dialog that is still hidden is passed
    // over, and a later enumeration finds it once it is visible.
    if (GetWindow(window, GW_OWNER) != search->owner || std::string(className) != "#32770" ||
        !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

COLORREF ColourChooser::shown() const {
    return RGB(Field(window_, COLOR_RED), Field(window_, COLOR_GREEN), Field(window_, COLOR_BLUE));
}

void ColourChooser::type(COLORREF colour) const {
    const std::pair<int, int> fields[] = {{COLOR_RED, GetRValue(colour)},
                                          {COLOR_GREEN, GetGValue(colour)},
                                          {COLOR_BLUE, GetBValue(colour)}};
    // Setting the text notifies the chooser as typing does.
    for (const auto& [id, value] : fields)
        Send(GetDlgItem(window_, id), WM_SETTEXT, 0,
             reinterpret_cast<LPARAM>(std::to_string(value).c_str()));
}

bool ColourChooser::fullyOpen() const {
    // The dialog disables this button once its custom colour part is unfolded.
    return !IsWindowEnabled(GetDlgItem(window_, COLOR_MIX)) &&
           IsWindowVisible(GetDlgItem(window_, COLOR_RED));
}

void ColourChooser::addToCustomColours() const { Send(GetDlgItem(window_, COLOR_ADD), BM_CLICK); }

void ColourChooser::pickCustomColour(int index) const {
    RECT area{};
    GetWindowRect(GetDlgItem(window_, COLOR_CUSTOM1), &area);
    const int columns = 8, rows = 2;
    // Aims at the middle of a cell in a grid of 8 by 2: index 10 is column 2, row 1, so the point
    // lies 5/16 across and 3/4 down.
    POINT point{area.left + (2 * (index % columns) + 1) * (area.right - area.left) / (2 * columns),
                area.top + (2 * (index / columns) + 1) * (area.bottom - area.top) / (2 * rows)};
    ScreenToClient(window_, &point);
    const LPARAM at = MAKELPARAM(point.x, point.y);
    Send(window_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(window_, WM_LBUTTONUP, 0, at);
}

void ColourChooser::ok() const { PostClick(window_, IDOK); }
void ColourChooser::cancel() const { PostClick(window_, IDCANCEL); }

HWND WaitForColourChooser(DWORD thread, HWND owner, const std::atomic<bool>* returned) {
    OwnedDialog search{owner, nullptr};
    WaitWithoutPumping("the colour chooser to show", [&] {
        // The window is looked for before the flag is read, so a chooser found in this pass is
        // returned even if the flag is already set.
        EnumThreadWindows(thread, TakeOwnedDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr || (returned && *returned);
    });
    return search.found;
}

}  // namespace testsupport
