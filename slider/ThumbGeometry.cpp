#include "slider/ThumbGeometry.h"

#include "common/ScopeExit.h"
#include "slider/SliderSettings.h"

#include <cmath>

namespace slider {

namespace {

// The host process may run the x87 unit at double precision (the 64-bit
// Windows default) or with another rounding mode; the levels depend on the
// full 64-bit significand and on rounding to nearest, so both are set for the
// length of each evaluation, and the caller's control word is put back when
// the scope holding the answer ends. The control word is read and written
// with the two instructions themselves: the runtime's _control87 would be
// one more import from msvcrt, and in the 64-bit build it leaves the
// precision alone (the levels at exact halves then come out 213, not 212);
// the compiler documents no intrinsic for the x87 control word.
auto ExtendedPrecisionForScope() {
    uint16_t saved = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(saved) : : "memory");
    const uint16_t extendedNearest = static_cast<uint16_t>((saved & ~0x0F00u) | 0x0300u);
    __asm__ __volatile__("fldcw %0" : : "m"(extendedNearest) : "memory");
    return common::ScopeExit([saved] { __asm__ __volatile__("fldcw %0" : : "m"(saved) : "memory"); });
}

// Out of line, so that no part of an evaluation can be moved across the
// control-word changes around it.
__attribute__((noinline)) int64_t RoundedScaledLevel(int32_t length, int32_t level) {
    const long double product = (length * 0.01L) * ((level * 100) / 255.0L);
    return std::llrintl(product);  // nearest, a half to even
}

// (numerator / (length x 0.01)) x 2.55: the level span of a cursor position.
__attribute__((noinline)) int64_t RoundedSpan(int64_t numerator, int32_t length) {
    if (length == 0) return 0;  // only a slider of no length with no thumb gets here
    const long double span = numerator / (length * 0.01L) * 2.55L;
    return std::llrintl(span);
}

uint8_t LevelFromRounded(int64_t rounded) {
    const int64_t level = 255 - rounded;
    return static_cast<uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level);
}

}  // namespace

ThumbExtent SplitExtent(uint16_t extent) {
    const int32_t before = extent / 2;
    return ThumbExtent{before, extent - before, extent % 2};
}

int32_t PlacedThumbPos(uint8_t sliderType, uint16_t width, uint16_t height, uint16_t extent,
                       int32_t storedPos, int32_t level) {
    const ThumbExtent e = SplitExtent(extent);
    int32_t pos = storedPos;
    if (sliderType == SLIDER_HORIZONTAL || sliderType == SLIDER_VERTICAL) {
        const int32_t length = sliderType == SLIDER_HORIZONTAL ? width : height;
        int64_t rounded;
        {
            const auto precision = ExtendedPrecisionForScope();
            rounded = RoundedScaledLevel(length, level);
        }
        const int32_t placed =
            static_cast<int32_t>(sliderType == SLIDER_HORIZONTAL ? rounded : length - rounded);
        const int32_t upper = length - e.before + e.odd;
        pos = placed < upper ? placed : upper;
    }
    return pos < e.before ? e.before : pos;
}

DragResult HorizontalDragStep(int64_t p, uint16_t width, uint16_t extent) {
    const ThumbExtent e = SplitExtent(extent);
    if (p <= e.before) return {e.before, 0};
    if (p > width - e.fromCentre) return {width - e.fromCentre, 255};
    const auto precision = ExtendedPrecisionForScope();
    return {static_cast<int32_t>(p), LevelFromRounded(RoundedSpan(width - p, width))};
}

DragResult VerticalDragStep(int64_t p, uint16_t height, uint16_t extent) {
    const ThumbExtent e = SplitExtent(extent);
    if (p < e.before) return {e.before, 255};
    if (p > height - e.fromCentre) return {height - e.fromCentre, 0};
    const auto precision = ExtendedPrecisionForScope();
    return {static_cast<int32_t>(p), LevelFromRounded(RoundedSpan(p, height))};
}

}  // namespace slider
