// Where the thumb sits and which volume level that stands for. The level
// formulas are evaluated in the x87 80-bit extended format, whose rounding
// decides the levels at exact halves (width 6, extent 2, position 5 gives
// 212, not the 213 that exact arithmetic rounded to even would give).
#pragma once

#include <cstdint>

namespace slider {

// How the thumb's extent splits around its centre.
struct ThumbExtent {
    int32_t before;      // pixels before the centre
    int32_t fromCentre;  // pixels from the centre on
    int32_t odd;         // 1 for an odd extent
};
ThumbExtent SplitExtent(uint16_t extent);

// The thumb position TSInit derives from the device's volume level 0..255.
// Types other than horizontal and vertical keep storedPos, only raised to
// the pixels before the centre.
int32_t PlacedThumbPos(uint8_t sliderType, uint16_t width, uint16_t height, uint16_t extent,
                       int32_t storedPos, int32_t level);

struct DragResult {
    int32_t thumbPos;
    uint8_t level;
};
// p is the cursor's distance from the window's left (top) edge.
DragResult HorizontalDragStep(int64_t p, uint16_t width, uint16_t extent);
DragResult VerticalDragStep(int64_t p, uint16_t height, uint16_t extent);

}  // namespace slider
