// What Sliderra's random runs share, the fuzz suite's and the long run's: a
// theme and a desk of three object windows, random mouse input over them,
// and the configuration form answered as a user answers it.
#pragma once

#include "tests/slider/ConfigDriver.h"
#include "tests/slider/SliderTestSupport.h"

#include <windows.h>

#include <random>
#include <string>

namespace slidertest {

// thumb.bmp and back.bmp in the theme folder, escape.bmp beside it (for a
// name that tries to leave the folder), and three object windows: a wide,
// a tall and a large one, within the top-left 560 pixels of the screen.
class RandomRunDesk {
public:
    static constexpr int kWindows = 3;
    explicit RandomRunDesk(const ThemeFolder& theme);
    HWND window(int index) const { return windows_[index]; }

private:
    Desk desk_;
    HWND windows_[kWindows] = {};
};

// The random mouse input: unsynchronised on purpose, so the hook meets it in
// whatever order the queue holds when the thread next takes messages.
// The cursor to a random point of the windows' area; returns the point.
POINT MoveCursorAtRandom(std::mt19937& random);
// The left button pressed or released; returns whether it was pressed.
bool PressOrReleaseAtRandom(std::mt19937& random);

// A user's answer to the form: a width typed, now and then a colour chosen
// in the chooser of "BkG" or "Slider" (confirmed or cancelled), then Set or
// Cancel.
struct FormAnswer {
    std::string width;
    const char* colourButton = nullptr;  // "Button3" (BkG), "Button4" (Slider) or none
    COLORREF colour = 0;
    bool takeColour = false;
    bool set = false;
};
enum class ColourChoice { Never, Sometimes, Always };
FormAnswer RandomFormAnswer(std::mt19937& random, ColourChoice colourChoice);
// Gives the answer to the open form; drive of ConfigureWhile.
void Answer(FormView& form, const FormAnswer& answer);

}  // namespace slidertest
