// The system's colour chooser.
#pragma once

#include <windows.h>

namespace formkit {

// Runs the chooser modally over owner, starting at colour and showing the
// colour editor at once. Confirmed: colour takes the choice and the answer
// is true; cancelled: colour is left alone.
bool ChooseColour(HWND owner, COLORREF& colour);

}  // namespace formkit
