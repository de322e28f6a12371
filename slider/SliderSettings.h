// The 88-byte block Tesselon stores for every slider object. Every field
// sits at its natural alignment, so the layout is byte-exact in both builds
// without packing; the asserts below hold it there.
#pragma once

#include "common/BoundedText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace slider {

constexpr size_t kNameFieldSize = 31;

struct SliderSettings {
    uint16_t width;
    uint16_t height;
    uint8_t sliderType;  // 0 horizontal, 1 vertical; anything else draws the background only
    uint8_t reserved5[3];
    int32_t thumbPos;      // centre of the thumb along the axis, from the left or top edge
    uint16_t thumbExtent;  // length of the thumb along the axis
    uint8_t reserved14[2];
    uint32_t thumbColor;  // 0x00BBGGRR
    uint32_t backColor;
    char thumbBitmap[kNameFieldSize];  // file in the theme folder, or "<None>"
    char backBitmap[kNameFieldSize];
    uint8_t slot;  // slot handed out at the last TSInit
    uint8_t reserved87;
};

static_assert(sizeof(SliderSettings) == 88, "SliderSettings is 88 bytes");
static_assert(offsetof(SliderSettings, height) == 2, "layout");
static_assert(offsetof(SliderSettings, sliderType) == 4, "layout");
static_assert(offsetof(SliderSettings, thumbPos) == 8, "layout");
static_assert(offsetof(SliderSettings, thumbExtent) == 12, "layout");
static_assert(offsetof(SliderSettings, thumbColor) == 16, "layout");
static_assert(offsetof(SliderSettings, backColor) == 20, "layout");
static_assert(offsetof(SliderSettings, thumbBitmap) == 24, "layout");
static_assert(offsetof(SliderSettings, backBitmap) == 55, "layout");
static_assert(offsetof(SliderSettings, slot) == 86, "layout");

enum : uint8_t { SLIDER_HORIZONTAL = 0, SLIDER_VERTICAL = 1 };

// A name field's text: it holds 31 characters at most.
using NameText = common::BoundedText<kNameFieldSize>;

// The exact text, compared case-sensitively, that means "no bitmap".
constexpr char kNoBitmap[] = "<None>";

// The name held in a field: the bytes before the first NUL, or all 31 bytes
// when the field holds none. Never reads past the field.
NameText ReadNameField(const char (&field)[kNameFieldSize]);

// Writes at most 30 characters of the name and a NUL into the 31-byte field;
// the bytes after the NUL are zeroed, so no older name shows through.
void CopyNameToField(std::string_view name, char (&field)[kNameFieldSize]);

// Writes only width, height, sliderType, thumbPos and thumbExtent.
void WriteDefaults(SliderSettings& settings);

}  // namespace slider
