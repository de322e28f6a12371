// Thumb placement at TSInit and the drag step's positions and levels,
// including the extended-precision rounding at exact halves, as arithmetic
// alone; DragStepTests.cpp and DragHookTests.cpp drag with real input.
#include "slider/ThumbGeometry.h"
#include "tests/slider/DragCases.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using slider::DragResult;
using slidertest::DragCase;
using slidertest::kDragExtent;
using slidertest::kDragLength;
using slidertest::kHorizontalDrags;
using slidertest::kVerticalDrags;

struct Placement {
    uint8_t type;
    uint16_t width, height, extent;
    int32_t stored, level, expected;
};

TEST(PlacedThumbPos, FollowsTheLevelWithinBothBounds) {
    const Placement cases[] = {
        // Horizontal, even extent: bound W - h.
        {0, 200, 20, 10, 0, 255, 195},
        {0, 200, 20, 10, 0, 0, 5},
        {0, 200, 20, 10, 0, 128, 100},  // 100.39
        {0, 50, 100, 10, 0, 128, 25},   // 25.098
        {0, 50, 100, 60, 0, 255, 30},   // the upper bound gives 20, the lower raises it to 30
        // Horizontal, odd extent: bound W - h + 1, two pixels past the drag's bound.
        {0, 100, 20, 11, 0, 255, 96},
        {0, 100, 20, 11, 0, 0, 5},
        // Vertical: louder is higher up.
        {1, 20, 100, 11, 0, 0, 96},
        {1, 20, 100, 11, 0, 255, 5},
        {1, 20, 100, 10, 0, 0, 95},
        {1, 20, 100, 10, 0, 128, 50},  // 100 - 50.196
        {1, 20, 100, 10, 0, 1, 95},    // 100 - 0.39
        // Other types keep the stored position, raised to h only.
        {2, 100, 100, 10, 40, 255, 40},
        {2, 100, 100, 10, 3, 255, 5},
        {255, 100, 100, 10, -100000, 0, 5},
        // Nothing to divide: a slider of no length.
        {0, 0, 0, 0, 7, 255, 0},
        {1, 0, 0, 0, 7, 255, 0},
    };
    for (const Placement& c : cases)
        EXPECT_EQ(slider::PlacedThumbPos(c.type, c.width, c.height, c.extent, c.stored, c.level),
                  c.expected)
            << "type " << int{c.type} << " W " << c.width << " H " << c.height << " E " << c.extent
            << " L " << c.level;
}

struct Step {
    int64_t p;
    uint16_t length, extent;
    int32_t thumbPos;
    int level;
};

// The shared table, then what only the pure step can be given: distances
// far outside, lengths and extents at zero.
TEST(DragStep, HorizontalPositionsAndLevels) {
    std::vector<Step> cases;
    for (const DragCase& row : kHorizontalDrags)
        cases.push_back({row.p, kDragLength, kDragExtent, row.thumbPos, row.level});
    cases.insert(cases.end(),
                 {
                     {100000, 100, 10, 95, 255},
                     {5, 6, 2, 5, 212},  // 42.5 exactly; the extended evaluation gives 42.50000001
                     {0, 0, 0, 0, 0},
                     {1, 0, 0, 0, 255},
                 });
    for (const Step& c : cases) {
        const DragResult r = slider::HorizontalDragStep(c.p, c.length, c.extent);
        EXPECT_EQ(r.thumbPos, c.thumbPos) << "p " << c.p << " W " << c.length << " E " << c.extent;
        EXPECT_EQ(int{r.level}, c.level) << "p " << c.p << " W " << c.length << " E " << c.extent;
    }
}

TEST(DragStep, VerticalPositionsAndLevels) {
    std::vector<Step> cases;
    for (const DragCase& row : kVerticalDrags)
        cases.push_back({row.p, kDragLength, kDragExtent, row.thumbPos, row.level});
    cases.insert(cases.end(),
                 {
                     {-7, 100, 10, 5, 255},
                     {70000, 100, 10, 95, 0},
                     {0, 0, 0, 0, 255},  // height 0, extent 0: the only way to a zero divisor
                     {0, 0, 1, -1, 0},
                     {1, 0, 0, 0, 0},
                 });
    for (const Step& c : cases) {
        const DragResult r = slider::VerticalDragStep(c.p, c.length, c.extent);
        EXPECT_EQ(r.thumbPos, c.thumbPos) << "p " << c.p << " H " << c.length << " E " << c.extent;
        EXPECT_EQ(int{r.level}, c.level) << "p " << c.p << " H " << c.length << " E " << c.extent;
    }
}

// Where (W - p) x 255 / W is not a half, the level is its plain rounding;
// and no slider length leads outside 0..255.
TEST(DragStep, LevelsAgreeWithExactArithmeticAwayFromHalves) {
    for (int w = 1; w <= 400; ++w) {
        for (int p = 1; p <= w; ++p) {
            const int64_t twice = 2 * int64_t{w - p} * 255;  // 2 x exact x W
            const int64_t floorTwice = twice / w;
            const bool half = twice % w == 0 && floorTwice % 2 == 1;
            const DragResult r = slider::HorizontalDragStep(p, static_cast<uint16_t>(w), 0);
            if (half) continue;
            const int64_t rounded = (twice + w) / (2 * w);
            ASSERT_EQ(int{r.level}, 255 - rounded) << "W " << w << " p " << p;
        }
    }
}

uint16_t ControlWord() {
    uint16_t word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}
void SetControlWord(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

// 64-bit Windows starts threads at double precision; a host may also leave
// another rounding mode set. Neither may change a level, and the caller's
// control word comes back unchanged.
TEST(DragStep, TheLevelsDoNotDependOnTheCallersFloatingPointMode) {
    const uint16_t original = ControlWord();
    for (uint16_t mode : {uint16_t{0x027F}, uint16_t{0x007F}, uint16_t{0x0E7F}, uint16_t{0x037F}}) {
        SetControlWord(mode);
        const DragResult exactHalf = slider::HorizontalDragStep(5, 6, 2);
        const DragResult middle = slider::HorizontalDragStep(50, 100, 10);
        const int32_t placed = slider::PlacedThumbPos(0, 200, 20, 10, 0, 128);
        const uint16_t after = ControlWord();
        SetControlWord(original);
        EXPECT_EQ(int{exactHalf.level}, 212) << std::hex << mode;
        EXPECT_EQ(int{middle.level}, 127) << std::hex << mode;
        EXPECT_EQ(placed, 100) << std::hex << mode;
        EXPECT_EQ(after, mode);
    }
}

}  // namespace
