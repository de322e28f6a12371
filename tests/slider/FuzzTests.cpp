// Random blocks through every entry point in random order, mixed with real
// mouse traffic over slider windows: no crash, no write outside the block,
// and the plug-in still works afterwards.
#include "tests/slider/ConfigDriver.h"
#include "tests/slider/RandomRun.h"
#include "tests/slider/SliderFixture.h"
#include "tests/support/Deadline.h"
#include "tests/support/Fuzz.h"

#include <array>
#include <cstring>
#include <string>

namespace {

using slider::SliderSettings;
using slidertest::SliderFixture;

constexpr COLORREF kThumbBitmap = RGB(0, 255, 0);  // the random run desk's thumb.bmp

class SliderFuzz : public SliderFixture {
protected:
    void TearDown() override {
        slidertest::SendLeftButton(false);
        SliderFixture::TearDown();
    }
};

TEST_F(SliderFuzz, RandomBlocksCallsAndMouseTrafficNeverCrashOrWriteOutside) {
    const slidertest::RandomRunDesk desk(*theme);

    const uint32_t seed = testsupport::FuzzSeed(20261217);
    std::mt19937 random(seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (TS_FUZZ_SEED)");
    std::array<testsupport::GuardedBlock, 6> blocks{
        testsupport::GuardedBlock(88), testsupport::GuardedBlock(88), testsupport::GuardedBlock(88),
        testsupport::GuardedBlock(88), testsupport::GuardedBlock(88), testsupport::GuardedBlock(88)};
    for (auto& block : blocks) slidertest::PlausibleBlock(block, random);
    testsupport::DibCanvas canvas(64, 64);

    slidertest::TrafficHooks hooks;
    // The form stays open until answered: one in 40 is opened over the
    // random block and answered at random.
    hooks.configure = [&](int32_t, host::HostObject& object, void* block) {
        if (random() % 40 != 0) return;
        const slidertest::FormAnswer answer =
            slidertest::RandomFormAnswer(random, slidertest::ColourChoice::Never);
        slidertest::ConfigureWhile(
            *sliderra, object, *static_cast<SliderSettings*>(block), nullptr,
            [&](slidertest::FormView& form) { slidertest::Answer(form, answer); });
    };
    hooks.reload = [&] {
        if (random() % 200 != 0) return;  // Tesselon unloads with objects alive, then loads again
        sliderra->unload();
        load();
    };
    slidertest::SliderTraffic traffic(random, hooks);

    const int rounds = testsupport::ScaledCount(20000);
    for (int round = 0; round < rounds; ++round) {
        auto& block = blocks[random() % blocks.size()];
        host::HostObject object = canvas.object(static_cast<int32_t>(random() % 4), random() % 4);
        object.window =
            random() % 8
                ? host::WordFromHandle(desk.window(random() % slidertest::RandomRunDesk::kWindows))
                : static_cast<uint32_t>(random());
        // The DC stays the canvas's: Wine's SelectObject itself faults on
        // some made-up handle values, which Windows rejects.
        traffic.step(*sliderra, object.id, object, block);
        ASSERT_TRUE(block.guardsIntact()) << "round " << round;
    }
    slidertest::SendLeftButton(false);
    testsupport::WaitFor("a redraw request: the traffic made drags",
                         [&] { return !mainWindow->messagesOf(host::kRedrawRequest).empty(); });

    // A fresh load works as before.
    sliderra->unload();
    load();
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 60, 20, 9);
    slidertest::SetName(settings.thumbBitmap, "thumb.bmp");
    host::HostObject object = canvas.object(1);
    sliderra->init(&object, &settings);
    EXPECT_EQ(settings.slot, 0);
    EXPECT_EQ(settings.thumbExtent, 6);
    settings.thumbPos = 30;
    sliderra->drawMsg(&object, &settings);
    EXPECT_EQ(canvas.pixel(30, 10), kThumbBitmap);
}

}  // namespace
