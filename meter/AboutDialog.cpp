#include "meter/AboutDialog.h"

#include "common/Barrier.h"
#include "common/Module.h"
#include "meter/MeterDialogIds.h"

#include <shellapi.h>

namespace meter {

const char kDevelopmentWebsite[] = "https://example.org/meterra/";

namespace {

constexpr COLORREF kLinkBlue = 0x00FF0000;

bool onCommand(HWND dialog, int id) {
    switch (id) {
    case IDC_ABOUT_OK: EndDialog(dialog, 1); return true;
    case IDC_WEBSITE:
        // No verb: the shell's default action for the address, whatever the
        // user has set up for web pages.
        ShellExecuteA(dialog, nullptr, kDevelopmentWebsite, nullptr, nullptr, SW_SHOWNORMAL);
        return true;
    default:
        // Cancel (Escape, the close box) is deliberately not handled: only
        // OK closes this box.
        return false;
    }
}

INT_PTR onDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.CtlID != IDC_WEBSITE) return FALSE;
    paintWebsiteButton(item.hDC, item.rcItem);
    return TRUE;
}

}  // namespace

void paintWebsiteButton(HDC dc, const RECT& item) {
    RECT area = item;
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, kLinkBlue);
    DrawTextA(dc, "Development Website", -1, &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void runAboutDialog(HWND owner) {
    DialogBoxParamA(common::ThisModule(), MAKEINTRESOURCEA(IDD_METER_ABOUT), owner, aboutDialogProc, 0);
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return common::Guarded<INT_PTR>(FALSE, [&]() -> INT_PTR {
        switch (message) {
        case WM_COMMAND: return onCommand(dialog, LOWORD(wParam)) ? TRUE : FALSE;
        case WM_DRAWITEM: return onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        default: return FALSE;
        }
    });
}

}  // namespace meter
