#include "formkit/ColorDialog.h"

#include "common/ColourChooser.h"

namespace formkit {

bool ChooseColour(HWND owner, COLORREF& colour) {
    // The chooser insists on a table of 16 custom colours; nobody keeps them.
    common::CustomColours custom;
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    return common::ChooseColour(owner, colour, custom);
}

}  // namespace formkit
