// Where a drag puts the thumb of a 100-pixel slider with a 10-pixel thumb,
// and the level it sets, by the cursor's distance from the slider's start.
// The pure drag steps and a slider dragged on a desk must agree on every row.
#pragma once

#include <cstdint>

namespace slidertest {

constexpr uint16_t kDragLength = 100;
constexpr uint16_t kDragExtent = 10;

struct DragCase {
    int p;
    int32_t thumbPos;
    int level;
};

constexpr DragCase kHorizontalDrags[] = {{0, 5, 0},     {5, 5, 0},     {6, 6, 15},     {50, 50, 127},
                                         {95, 95, 242}, {96, 95, 255}, {180, 95, 255}, {-50, 5, 0}};
constexpr DragCase kVerticalDrags[] = {{0, 5, 255},  {4, 5, 255}, {5, 5, 242},  {6, 6, 240},
                                       {95, 95, 13}, {96, 95, 0}, {200, 95, 0}, {-50, 5, 255}};

}  // namespace slidertest
