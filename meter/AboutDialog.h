// "About Meterra", opened from the configuration dialog.
#pragma once

#include <windows.h>

namespace meter {

// Where the "Development Website" button leads.
extern const char kDevelopmentWebsite[];

void runAboutDialog(HWND owner);

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Paints the website button: blue text on the button face. Callable with any
// DC, so that it can be checked outside WM_DRAWITEM.
void paintWebsiteButton(HDC dc, const RECT& item);

}  // namespace meter
