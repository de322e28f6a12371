// The name fields of the settings block, read as the host writes them.
#include "slider/SliderSettings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Neither field holds a terminator at first, so the length has to come from the field size; a B or
// C in the wrong result would betray a byte taken from another field.
TEST(ReadNameField, StopsAtTheFirstNulOrTakesAll31BytesAndNothingMore) {
    slider::SliderSettings settings{};
    std::memset(settings.thumbBitmap, 'A', sizeof settings.thumbBitmap);
    std::memset(settings.backBitmap, 'B', sizeof settings.backBitmap);
    settings.slot = 'C';
    EXPECT_EQ(slider::ReadNameField(settings.thumbBitmap), std::string(31, 'A'));
    EXPECT_EQ(slider::ReadNameField(settings.backBitmap), std::string(31, 'B'));
    // The NUL at index 6 leaves indexes 0 to 5, though more letters follow it.
    settings.thumbBitmap[6] = '\0';
    EXPECT_EQ(slider::ReadNameField(settings.thumbBitmap), "AAAAAA");
    settings.thumbBitmap[0] = '\0';
    EXPECT_EQ(slider::ReadNameField(settings.thumbBitmap), "");
}

}  // namespace
