// "Meterra Config", the modal dialog behind TSConfig.
#pragma once

#include "meter/MeterSettings.h"

#include <windows.h>

#include <cstdint>

namespace meter {

// Runs the dialog modally over the block, owned by `owner`; returns 1 after OK
// and after Cancel alike.
int32_t runConfigDialog(MeterSettings& settings, HWND owner);

// A colour swatch: the item rectangle outlined with the DC's pen and filled
// with the colour.
void paintSwatch(HDC dc, const RECT& item, COLORREF colour);

INT_PTR CALLBACK configDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace meter
