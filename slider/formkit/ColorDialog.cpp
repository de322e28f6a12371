#include "slider/formkit/ColorDialog.h"

#include <commdlg.h>

namespace formkit {

bool ChooseColour(HWND owner, COLORREF& colour) {
    // The chooser insists on a table of 16 custom colours; nobody keeps them.
    COLORREF custom[16];
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    CHOOSECOLORA choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.rgbResult = colour;
    choice.lpCustColors = custom;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&choice)) return false;
    colour = choice.rgbResult;
    return true;
}

}  // namespace formkit
