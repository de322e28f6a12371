// What Sliderra's random runs share, the fuzz suite's and the long run's: a
// theme and a desk of three object windows, random mouse input over them,
// and the configuration form answered as a user answers it.
#pragma once

#include "host/HostContract.h"
#include "tests/slider/ConfigDriver.h"
#include "tests/slider/SliderTestSupport.h"
#include "tests/support/Fuzz.h"
#include "tests/support/PluginLibrary.h"

#include <windows.h>

#include <cstdint>
#include <functional>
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

// What the fuzz test and the soak do differently around the same steps.
struct TrafficHooks {
    // Makes one entry-point call; the soak logs and times it. Default: the call alone.
    std::function<int32_t(const char* what, int32_t id, const std::function<int32_t()>& entry)> call;
    // Something done that is not a call, for the soak's log. Default: nothing.
    std::function<void(const char* what, int64_t detail)> note;
    // The object accepted by TSInit, and its TSUninit (default: the call itself).
    std::function<void(int32_t id)> started;
    std::function<void(int32_t id, host::HostObject& object, void* block)> uninit;
    // The rare steps, each of which the caller takes as often as it likes:
    // the form opened for the object, and an unload and load with objects alive.
    std::function<void(int32_t id, host::HostObject& object, void* block)> configure;
    std::function<void()> reload;
    // Dispatching what is queued (the soak answers the redraw requests).
    std::function<void()> pump;
};

// The random steps both runs take at one object of the loaded Sliderra: its
// block randomized or made plausible, any entry point (the form and a reload
// through the hooks), null pointers where the host never passes them, the
// cursor moved and the button pressed over the desk, the queue pumped.
class SliderTraffic {
public:
    SliderTraffic(std::mt19937& random, TrafficHooks hooks);
    void step(testsupport::PluginLibrary& sliderra, int32_t id, host::HostObject& object,
              testsupport::GuardedBlock& block);

private:
    std::mt19937& random_;
    TrafficHooks hooks_;
};

}  // namespace slidertest
