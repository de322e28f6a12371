/*
 * Finds an open colour chooser among a thread's windows and works its controls by their ids from
 * colordlg.h. WaitForColourChooser() supplies the window that a ColourChooser is then built on;
 * the methods read fields, set text or send clicks to it, and keep no state besides that handle.
 */
#include "tests/support/ColourChooser.h"

#include "tests/support/ModalDriver.h"

#include <colordlg.h>

#include <string>

namespace testsupport {

namespace {

// The leading "0" makes an empty field read as 0, where std::stoi would throw; "128" becomes
// "0128", still 128 in base 10.
int Field(HWND chooser, int id) { return std::stoi("0" + ControlText(chooser, id)); }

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
    // "#32770" is the system's window class for dialogs. TRUE continues the enumeration, FALSE
    // below ends it at the first match.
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
    return !IsWindowEnabled(GetDlgItem(window_, COLOR_MIX)) &&
           IsWindowVisible(GetDlgItem(window_, COLOR_RED));
}

void ColourChooser::addToCustomColours() const { Send(GetDlgItem(window_, COLOR_ADD), BM_CLICK); }

void ColourChooser::pickCustomColour(int index) const {
    RECT area{};
    GetWindowRect(GetDlgItem(window_, COLOR_CUSTOM1), &area);
    const int columns = 8, rows = 2;
    // Aims at the middle of a cell in the 8 by 2 grid: index 10 is column 2, row 1, so 5/16 of the
    // width and 3/4 of the height.
    POINT point{area.left + (2 * (index % columns) + 1) * (area.right - area.left) / (2 * columns),
                area.top + (2 * (index / columns) + 1) * (area.bottom - area.top) / (2 * rows)};
    // The clicks go to the chooser itself, not to the grid control, so the point must be in the
    // chooser's client coordinates.
    ScreenToClient(window_, &point);
    const LPARAM at = MAKELPARAM(point.x, point.y);
    Send(window_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(window_, WM_LBUTTONUP, 0, at);
}

void ColourChooser::ok() const { PostClick(window_, IDOK); }
void ColourChooser::cancel() const { PostClick(window_, IDCANCEL); }

HWND WaitForColourChooser(DWORD thread, HWND owner) {
    return WaitForWindow("the colour chooser to show", [&] {
        OwnedDialog search{owner, nullptr};
        EnumThreadWindows(thread, TakeOwnedDialog, reinterpret_cast<LPARAM>(&search));
        return search.found;
    });
}

}  // namespace testsupport
