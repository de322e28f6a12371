// Sliderra under low resources: every allocation, GDI and USER object, file,
// registry and thread call the DLL makes fails in turn, at load, TSInit with
// theme bitmaps, draws, a drag, the configuration form and TSUninit. After
// each run, with injection off, the slot tables hold exactly the live
// objects, a later object draws its theme picture, and nothing the DLL made
// is left behind.
#include "slider/Slots.h"
#include "tests/slider/ConfigDriver.h"
#include "tests/slider/SliderTestSupport.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/FailureInjection.h"
#include "tests/support/HostWindow.h"
#include "tests/support/ObjectRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

namespace {

using slider::SliderSettings;
using testsupport::InjectedPlugin;
namespace injection = testsupport::injection;

constexpr COLORREF kBackPicture = RGB(0, 128, 255);
constexpr COLORREF kThumbPicture = RGB(255, 64, 0);
constexpr COLORREF kBackColour = RGB(10, 20, 30);
constexpr COLORREF kThumbColour = RGB(200, 100, 0);

class SliderInjection : public ::testing::Test {
protected:
    void SetUp() override {
        theme = std::make_unique<slidertest::ThemeFolder>();
        theme->writeSolidBitmap("back.bmp", 4, 4, kBackPicture);
        theme->writeSolidBitmap("thumb.bmp", 6, 6, kThumbPicture);
        directory = std::make_unique<slidertest::HostDirectoryValue>(theme->root());
        mainWindow = std::make_unique<testsupport::HostWindow>();
        desk = std::make_unique<slidertest::Desk>();
    }
    void TearDown() override {
        slidertest::ReleaseLeft();
        desk.reset();
        mainWindow.reset();
        directory.reset();
        theme.reset();
    }

    static SliderSettings block(InjectedPlugin& sliderra, uint8_t type, bool bitmaps) {
        SliderSettings settings{};
        sliderra.defaults(nullptr, &settings);
        settings.sliderType = type;
        settings.width = 60;
        settings.height = 20;
        settings.backColor = kBackColour;
        settings.thumbColor = kThumbColour;
        slidertest::SetName(settings.backBitmap, bitmaps ? "back.bmp" : slider::kNoBitmap);
        slidertest::SetName(settings.thumbBitmap, bitmaps ? "thumb.bmp" : slider::kNoBitmap);
        return settings;
    }
    static host::HostObject objectFor(int32_t id, HWND window = nullptr) {
        return testsupport::ObjectRecord(id, id + 100).window(window);
    }
    static void draw(InjectedPlugin& sliderra, host::HostObject object, SliderSettings& settings,
                     testsupport::DibCanvas& canvas) {
        canvas.fill(RGB(1, 2, 3));
        object.dc = host::WordFromHandle(canvas.dc());
        EXPECT_EQ(sliderra.drawMsg(&object, &settings), -1);
    }
    // With injection off: an object with theme bitmaps draws the theme's
    // pictures, background and thumb.
    void expectThemePicture(InjectedPlugin& sliderra, host::HostObject object, SliderSettings& settings,
                            const char* when) {
        // Tesselon's directory is read once, at load: a failure there costs
        // the load its theme, and every object then draws in colours.
        if (failedAtLoad) return;
        testsupport::DibCanvas canvas(60, 20);
        settings.thumbPos = 30;
        draw(sliderra, object, settings, canvas);
        EXPECT_EQ(canvas.pixel(2, 10), kBackPicture) << when;
        EXPECT_EQ(canvas.pixel(58, 10), kBackPicture) << when;
        EXPECT_EQ(canvas.pixel(30, 10), kThumbPicture) << when;
    }

    // Whatever failed during the run, the tables must be whole afterwards:
    // every slot handed out is distinct, a new object gets yet another one
    // and draws its pictures, and ending every other object leaves it whole.
    void checkTables(InjectedPlugin& sliderra, std::vector<SliderSettings*> objects) {
        std::set<int> slots;
        for (SliderSettings* settings : objects) {
            if (settings->slot == slider::kNoSlot) continue;
            EXPECT_TRUE(slots.insert(settings->slot).second)
                << "slot " << int(settings->slot) << " handed out twice";
        }
        SliderSettings later = block(sliderra, slider::SLIDER_HORIZONTAL, true);
        host::HostObject laterObject = objectFor(99);
        ASSERT_EQ(sliderra.init(&laterObject, &later), -1);
        EXPECT_NE(later.slot, slider::kNoSlot);
        EXPECT_EQ(slots.count(later.slot), 0u) << "slot " << int(later.slot) << " handed out twice";
        expectThemePicture(sliderra, laterObject, later, "a later object");
        for (SliderSettings* settings : objects) {
            host::HostObject object = objectFor(1);
            EXPECT_EQ(sliderra.uninit(&object, settings), -1);
        }
        expectThemePicture(sliderra, laterObject, later, "after the others ended");
        EXPECT_EQ(sliderra.uninit(&laterObject, &later), -1);
    }

    bool failedAtLoad = false;
    std::unique_ptr<slidertest::ThemeFolder> theme;
    std::unique_ptr<slidertest::HostDirectoryValue> directory;
    std::unique_ptr<testsupport::HostWindow> mainWindow;
    std::unique_ptr<slidertest::Desk> desk;
};

TEST_F(SliderInjection, LoadInitDrawDragAndUninitSurviveEveryFailure) {
    HWND window = desk->addObjectWindow(300, 100, 60, 20);
    const auto runs = testsupport::RunWithEachFailure(
        [&] {
            InjectedPlugin sliderra("Sliderra");
            failedAtLoad = injection::Injected();
            if (!testsupport::LoadedElseDisarm(sliderra)) return;
            int32_t size = 0, kind = 0;
            const char* text = nullptr;
            EXPECT_EQ(sliderra.getPluginInfo(&size, &text, &kind), -1);
            SliderSettings a = block(sliderra, slider::SLIDER_HORIZONTAL, true);
            SliderSettings b = block(sliderra, slider::SLIDER_VERTICAL, true);
            SliderSettings c = block(sliderra, slider::SLIDER_HORIZONTAL, false);
            host::HostObject objectA = objectFor(1, window);
            host::HostObject objectB = objectFor(2), objectC = objectFor(3);
            EXPECT_EQ(sliderra.init(&objectA, &a), -1);
            EXPECT_EQ(sliderra.init(&objectB, &b), -1);
            EXPECT_EQ(sliderra.init(&objectC, &c), -1);
            EXPECT_EQ(sliderra.getObjectSize(&objectA, &a), -1);
            testsupport::DibCanvas canvas(60, 20);
            draw(sliderra, objectA, a, canvas);
            draw(sliderra, objectB, b, canvas);
            draw(sliderra, objectC, c, canvas);
            // A drag on A: press, move, the redraw Tesselon answers with, release.
            slidertest::MoveCursor(330, 110);
            slidertest::PressLeft();
            slidertest::MoveCursor(340, 110);
            draw(sliderra, objectA, a, canvas);
            slidertest::ReleaseLeft();
            injection::Disarm();
            checkTables(sliderra, {&a, &b, &c});
        },
        testsupport::RunsPerFamily(3));
    testsupport::PrintInjectionRuns("load, init, draw, drag, uninit", runs);
    EXPECT_FALSE(runs.empty()) << "something failed at all";
}

TEST_F(SliderInjection, TheConfigurationFormSurvivesEveryFailure) {
    // The form makes hundreds of calls of some families, each run takes a
    // while: the runs spread over them, from the first call on.
    const int runsPerFamily = testsupport::RunsPerFamily(1, 6);
    const auto runs = testsupport::RunWithEachFailure(
        [&] {
            InjectedPlugin sliderra("Sliderra");
            failedAtLoad = injection::Injected();
            if (!testsupport::LoadedElseDisarm(sliderra)) return;
            SliderSettings a = block(sliderra, slider::SLIDER_HORIZONTAL, true);
            host::HostObject objectA = objectFor(1);
            sliderra.init(&objectA, &a);
            SliderSettings edited = a;
            EXPECT_EQ(slidertest::ConfigureWhile(sliderra, objectA, edited, mainWindow->handle(),
                                                 [](slidertest::FormView& form) {
                                                     form.clear("Width");
                                                     form.type("Width", "80");
                                                     form.click("Button1");
                                                 }),
                      -1);
            injection::Disarm();
            EXPECT_TRUE(edited.width == 80 || edited.width == 60) << edited.width;
            checkTables(sliderra, {&a});
        },
        runsPerFamily);
    testsupport::PrintInjectionRuns("configuration form", runs);
}

// Built without exceptions, the form has no way out of an allocation that
// fails but the answer it returns: each allocation TSConfig makes, failed in
// turn, ends TSConfig as a cancel, the block as it was and no form left.
TEST_F(SliderInjection, EachAllocationFailureInTheFormEndsTSConfigAsACancel) {
    InjectedPlugin sliderra("Sliderra");
    ASSERT_TRUE(sliderra.loaded());
    SliderSettings a = block(sliderra, slider::SLIDER_HORIZONTAL, false);
    host::HostObject objectA = objectFor(1);
    ASSERT_EQ(sliderra.init(&objectA, &a), -1);
    const auto setWidth = [](slidertest::FormView& form) {
        form.clear("Width");
        form.type("Width", "80");
        form.click("Button1");
    };
    // The allocations of a whole run: nothing fails this far out.
    injection::Arm(testsupport::Family::Memory, 1000000);
    SliderSettings counted = a;
    ASSERT_EQ(slidertest::ConfigureWhile(sliderra, objectA, counted, mainWindow->handle(), setWidth),
              -1);
    const long allocations = injection::Calls(testsupport::Family::Memory);
    injection::Disarm();
    ASSERT_EQ(counted.width, 80);
    ASSERT_GT(allocations, 0) << "the form allocates nothing: the test no longer reaches its memory";
    int cancelled = 0;
    for (long n = 1; n <= allocations; ++n) {
        injection::Arm(testsupport::Family::Memory, static_cast<int>(n));
        SliderSettings edited = a;
        bool shown = false;
        EXPECT_EQ(slidertest::ConfigureWhile(sliderra, objectA, edited, mainWindow->handle(), setWidth,
                                             &shown),
                  -1)
            << "allocation " << n;
        const bool injected = injection::Injected();
        injection::Disarm();
        EXPECT_TRUE(injected) << "allocation " << n << " of " << allocations << " never came";
        if (shown) {
            EXPECT_EQ(edited.width, 80) << "allocation " << n << " failed after the form showed";
        } else {
            ++cancelled;
            EXPECT_EQ(std::memcmp(&edited, &a, sizeof a), 0) << "allocation " << n;
        }
        EXPECT_EQ(FindWindowA(nullptr, "Configuration"), nullptr) << "allocation " << n;
        EXPECT_TRUE(IsWindowEnabled(mainWindow->handle())) << "allocation " << n;
    }
    EXPECT_GT(cancelled, 0) << "no allocation failure ended TSConfig before the form showed";
    EXPECT_EQ(sliderra.uninit(&objectA, &a), -1);
}

}  // namespace
