// Drawing on a device context the canvas does not own (a paint box's, or any
// a test hands in). Colours are 0x00BBGGRR.
#pragma once

#include <windows.h>

namespace formkit {

class Picture;

class Canvas {
public:
    explicit Canvas(HDC dc) : dc_(dc) {}

    HDC handle() const { return dc_; }
    COLORREF brushColor() const { return brushColor_; }
    void setBrushColor(COLORREF colour) { brushColor_ = colour; }

    // The picture unscaled with its top-left corner at (x, y); an empty
    // picture draws nothing. What falls outside the DC's clip is cut off.
    void draw(int x, int y, const Picture& picture);
    // A one-pixel outline of the rectangle's outermost pixels in the brush
    // colour (right and bottom exclusive).
    void frameRect(const RECT& rect);

private:
    HDC dc_;
    COLORREF brushColor_ = RGB(255, 255, 255);
};

}  // namespace formkit
