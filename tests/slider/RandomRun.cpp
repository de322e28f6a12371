/*
 * Drives the loaded plug-in and its form by numbers drawn from a generator the caller owns, so a
 * seed repeats a run only while the order of the draws stays as it is. One number picks the step,
 * and further ones settle that step's details. Calls made here pass through the call hook, which
 * decides how to run them, while mouse steps enter the system's input and take effect once
 * messages are dispatched.
 */
#include "tests/slider/RandomRun.h"

#include "tests/support/HostWindow.h"

#include <utility>

namespace slidertest {

RandomRunDesk::RandomRunDesk(const ThemeFolder& theme) {
    theme.writeSolidBitmap("thumb.bmp", 6, 14, RGB(0, 255, 0));
    theme.writeSolidBitmap("back.bmp", 3, 3, RGB(9, 9, 9));
    WriteBitmapFile(theme.root() + "\\escape.bmp", 4, 4, [](int, int) { return 0; });
    windows_[0] = desk_.addObjectWindow(100, 100, 120, 40);
    windows_[1] = desk_.addObjectWindow(300, 100, 40, 120);
    windows_[2] = desk_.addObjectWindow(100, 300, 200, 200);
}

POINT MoveCursorAtRandom(std::mt19937& random) {
    // Separate statements fix that x is drawn before y; as arguments of one function call their
    // order would be unspecified.
    const int x = static_cast<int>(random() % 560);
    const int y = static_cast<int>(random() % 560);
    SetCursorPos(x, y);
    return POINT{x, y};
}

bool PressOrReleaseAtRandom(std::mt19937& random) {
    const bool down = random() % 2 != 0;
    SendLeftButton(down);
    return down;
}

FormAnswer RandomFormAnswer(std::mt19937& random, ColourChoice colourChoice) {
    FormAnswer answer;
    answer.width = std::to_string(random() % 100000);
    answer.set = random() % 2 != 0;
    // Only Sometimes draws the one-in-three number: Always and Never use none up, so the choice
    // also shifts what the generator yields next.
    if (colourChoice == ColourChoice::Always ||
        (colourChoice == ColourChoice::Sometimes && random() % 3 == 0)) {
        answer.colourButton = random() % 2 ? "Button3" : "Button4";
        answer.takeColour = random() % 2 != 0;
        answer.colour = random() & 0xFFFFFF;
    }
    return answer;
}

void Answer(FormView& form, const FormAnswer& answer) {
    form.type("Width", answer.width);
    if (answer.colourButton) form.chooseColour(answer.colourButton, answer.colour, answer.takeColour);
    form.click(answer.set ? "Button1" : "Button2");
}

SliderTraffic::SliderTraffic(std::mt19937& random, TrafficHooks hooks)
    : random_(random), hooks_(std::move(hooks)) {
    // step() calls these three hooks without a test, and an empty std::function throws when
    // called. The others stay empty and are tested where they are used.
    if (!hooks_.call)
        hooks_.call = [](const char*, int32_t, const std::function<int32_t()>& entry) {
            return entry();
        };
    if (!hooks_.note) hooks_.note = [](const char*, int64_t) {};
    if (!hooks_.pump) hooks_.pump = [] { testsupport::DispatchQueued(); };
}

void SliderTraffic::step(testsupport::PluginLibrary& sliderra, int32_t id, host::HostObject& object,
                         testsupport::GuardedBlock& block) {
    // The entry lambdas capture a step's locals by reference, so a call hook must run entry before
    // it returns and not keep it.
    const auto call = [&](const char* what, const std::function<int32_t()>& entry) {
        return hooks_.call(what, id, entry);
    };
    switch (random_() % 16) {
    case 0: block.randomize(random_); break;
    case 1: PlausibleBlock(block, random_); break;
    case 2:
        if (call("TSInit", [&] { return sliderra.init(&object, block.data()); }) == 1 && hooks_.started)
            hooks_.started(id);
        break;
    case 3:
        if (hooks_.uninit)
            hooks_.uninit(id, object, block.data());
        else
            call("TSUninit", [&] { return sliderra.uninit(&object, block.data()); });
        break;
    case 4: call("TSDefault", [&] { return sliderra.defaults(nullptr, block.data()); }); break;
    case 5:
        call("TSGetObjectSize", [&] { return sliderra.getObjectSize(&object, block.data()); });
        break;
    case 6:
        if (hooks_.configure) hooks_.configure(id, object, block.data());
        break;
    case 7: {
        int32_t size = 0, kind = 0;
        const char* text = nullptr;
        // One bit per output pointer: 5, for one, passes null for size and kind but a real pointer
        // for text.
        const unsigned nulls = random_() % 8;
        call("TSGetPluginInfo", [&] {
            return sliderra.getPluginInfo(nulls & 1 ? nullptr : &size, nulls & 2 ? nullptr : &text,
                                          nulls & 4 ? nullptr : &kind);
        });
        break;
    }
    case 8: {
        const POINT to = MoveCursorAtRandom(random_);
        // y stays below 560, so both parts can be read back: (123, 45) gives 123045.
        hooks_.note("cursor to x*1000+y", to.x * 1000 + to.y);
        break;
    }
    case 9:
        hooks_.note(PressOrReleaseAtRandom(random_) ? "left button down" : "left button up", 0);
        break;
    case 10: hooks_.pump(); break;
    case 11:
        if (hooks_.reload) hooks_.reload();
        break;
    case 12:
        // Null pointers where the host should never pass them.
        call("TSInit (no object)", [&] { return sliderra.init(nullptr, block.data()); });
        call("TSDrawMsg (no block)", [&] { return sliderra.drawMsg(&object, nullptr); });
        call("TSUninit (neither)", [&] { return sliderra.uninit(nullptr, nullptr); });
        break;
    // 13, 14 and 15 all land here, so plain drawing comes up three times in sixteen.
    default: call("TSDrawMsg", [&] { return sliderra.drawMsg(&object, block.data()); }); break;
    }
}

}  // namespace slidertest
