// The system's colour chooser as the plug-ins open it: at the colour being
// changed, with its colour editor already open.
#pragma once

#include <windows.h>
#include <commdlg.h>

namespace common {

// The chooser reads its sixteen custom colours when it opens and writes back
// any the user adds; whether they outlive the chooser is the caller's choice.
using CustomColours = COLORREF[16];

// Runs the chooser modally over owner. Confirmed: colour takes the choice
// and the answer is true; cancelled: colour is left alone.
inline bool ChooseColour(HWND owner, COLORREF& colour, CustomColours& custom) {
    CHOOSECOLORA chooser{};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = owner;
    chooser.rgbResult = colour;
    chooser.lpCustColors = custom;
    chooser.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&chooser)) return false;
    colour = chooser.rgbResult;
    return true;
}

}  // namespace common
