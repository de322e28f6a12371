// The slider core with the volume calls replaced: real mouse input through
// the core's hook, then the drawing code's drag step, checked for thumb
// position and the level it sets, by either road: the wave-out volume word,
// or the endpoint's scalar where the device has an endpoint. The hook in the
// real DLL is in DragHookTests.cpp, the step's arithmetic in
// ThumbGeometryTests.cpp.
#include "slider/DragHook.h"
#include "slider/SliderDraw.h"
#include "slider/Slots.h"
#include "slider/pUnit.h"
#include "tests/slider/DragCases.h"
#include "tests/slider/FakeWaveOut.h"
#include "tests/slider/SliderTestSupport.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/HostWindow.h"
#include "tests/support/ObjectRecord.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using slider::SliderSettings;
using slidertest::DragCase;
using slidertest::FakeEndpoint;
using slidertest::FakeWaveOut;
using slidertest::kDragExtent;
using slidertest::kDragLength;
using slidertest::kHorizontalDrags;
using slidertest::kVerticalDrags;
using slidertest::MoveCursor;
using slidertest::PressLeft;
using slidertest::ReleaseLeft;
using slidertest::Road;

constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kThumb = RGB(200, 100, 0);

class DragLevels : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override {
        useDevices({0, 0, WAVECAPS_VOLUME});
        slider::ResetSlots();
        slider::ResetDrag();
        slider::InstallMouseHook();
        ASSERT_TRUE(slider::MouseHookInstalled());
        desk = std::make_unique<slidertest::Desk>();
    }
    void TearDown() override {
        ReleaseLeft();
        slider::RemoveMouseHook();
        desk.reset();
        slider::ResetSlots();
        EXPECT_EQ(FakeEndpoint::referencesHeldNow(), 0);
        endpoint.reset();
        fake.reset();
    }
    // The third device is the one with volume control; on the endpoint road
    // it has an endpoint.
    void useDevices(std::vector<DWORD> support) {
        endpoint.reset();
        fake.reset();
        fake = std::make_unique<FakeWaveOut>(std::move(support));
        if (GetParam() == Road::Endpoint) endpoint = std::make_unique<FakeEndpoint>(2);
        slider::ChooseVolumeDevice();
    }
    SliderSettings shaped(uint8_t type, uint16_t width, uint16_t height, uint16_t extent) {
        SliderSettings settings{};
        slider::WriteDefaults(settings);
        settings.sliderType = type;
        settings.width = width;
        settings.height = height;
        settings.thumbExtent = extent;
        settings.backColor = kBack;
        settings.thumbColor = kThumb;
        slidertest::SetName(settings.thumbBitmap, slider::kNoBitmap);
        slidertest::SetName(settings.backBitmap, slider::kNoBitmap);
        return settings;
    }
    host::HostObject start(SliderSettings& settings, HWND window, int32_t id = 1) {
        host::HostObject object = testsupport::ObjectRecord(id, id).window(window);
        slider::InitObject(object, settings);
        return object;
    }
    // Draws as TSDrawMsg does; the level is that of the last volume set
    // during the draw by the road expected, -1 when none was set.
    std::pair<int32_t, int> draw(const host::HostObject& object, SliderSettings& settings) {
        testsupport::DibCanvas canvas(settings.width ? settings.width : 1,
                                      settings.height ? settings.height : 1);
        host::HostObject drawn = object;
        drawn.dc = host::WordFromHandle(canvas.dc());
        FakeWaveOut::clearRecords();
        slider::DrawObject(drawn, settings);
        return {settings.thumbPos, FakeWaveOut::lastLevelSet()};
    }

    testsupport::HostWindow mainWindow;
    std::unique_ptr<FakeWaveOut> fake;
    std::unique_ptr<FakeEndpoint> endpoint;
    std::unique_ptr<slidertest::Desk> desk;
};

INSTANTIATE_TEST_SUITE_P(Roads, DragLevels, ::testing::Values(Road::WaveOut, Road::Endpoint),
                         ::testing::PrintToStringParamName());

TEST_P(DragLevels, HorizontalTableOfCursorPositions) {
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, kDragLength, 20, kDragExtent);
    const host::HostObject object = start(settings, desk->addObjectWindow(300, 100, kDragLength, 20));
    MoveCursor(350, 110);
    PressLeft();
    for (const DragCase& row : kHorizontalDrags) {
        MoveCursor(300 + row.p, 110);
        EXPECT_EQ(draw(object, settings), (std::pair<int32_t, int>{row.thumbPos, row.level}))
            << "cursor x " << 300 + row.p;
        EXPECT_EQ(FakeWaveOut::lastDeviceSet(), 2u) << "the chosen device";
    }
}

TEST_P(DragLevels, VerticalTableOfCursorPositions) {
    SliderSettings settings = shaped(slider::SLIDER_VERTICAL, 20, kDragLength, kDragExtent);
    const host::HostObject object = start(settings, desk->addObjectWindow(300, 200, 20, kDragLength));
    MoveCursor(310, 250);
    PressLeft();
    for (const DragCase& row : kVerticalDrags) {
        MoveCursor(310, 200 + row.p);
        EXPECT_EQ(draw(object, settings), (std::pair<int32_t, int>{row.thumbPos, row.level}))
            << "cursor y " << 200 + row.p;
    }
}

TEST_P(DragLevels, AnExactHalfIsDecidedByTheExtendedEvaluation) {
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 6, 20, 2);
    const host::HostObject object = start(settings, desk->addObjectWindow(300, 100, 6, 20));
    MoveCursor(302, 110);
    PressLeft();
    MoveCursor(305, 110);
    EXPECT_EQ(draw(object, settings), (std::pair<int32_t, int>{5, 212}));
}

TEST_P(DragLevels, AnOddExtentKeepsTheThumbInsideTheSlider) {
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 11);
    const host::HostObject object = start(settings, desk->addObjectWindow(300, 100, 100, 20));
    MoveCursor(350, 110);
    PressLeft();
    int previousLevel = -1;
    for (int x = 290; x <= 410; x += 3) {
        MoveCursor(x, 110);
        const auto [thumbPos, level] = draw(object, settings);
        EXPECT_GE(thumbPos, 5) << x;
        EXPECT_LE(thumbPos, 94) << x;
        EXPECT_GE(thumbPos - 5, 0) << "thumb starts inside, x " << x;
        EXPECT_LE(thumbPos + 6, 100) << "thumb ends inside, x " << x;
        EXPECT_GE(level, previousLevel) << "further right is never quieter, x " << x;
        previousLevel = level;
    }
}

TEST_P(DragLevels, WithoutADeviceTheThumbStillFollowsAndNothingIsSet) {
    useDevices({WAVECAPS_LRVOLUME});
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    const host::HostObject object = start(settings, desk->addObjectWindow(300, 100, 100, 20));
    EXPECT_TRUE(FakeWaveOut::levelReads().empty()) << "no device: TSInit reads nothing";
    EXPECT_EQ(settings.thumbPos, 5) << "level 0 puts the thumb at the low end";
    MoveCursor(350, 110);
    PressLeft();
    MoveCursor(370, 110);
    EXPECT_EQ(draw(object, settings), (std::pair<int32_t, int>{70, -1}));
}

TEST_P(DragLevels, AnUnknownTypeDrawsTheBackgroundOnlyAndNeverSetsTheVolume) {
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    const host::HostObject object = start(settings, desk->addObjectWindow(300, 100, 100, 20));
    MoveCursor(350, 110);
    PressLeft();
    settings.sliderType = 2;
    settings.thumbPos = 33;
    MoveCursor(370, 110);
    testsupport::DibCanvas canvas(100, 20);
    host::HostObject drawn = object;
    drawn.dc = host::WordFromHandle(canvas.dc());
    FakeWaveOut::clearRecords();
    slider::DrawObject(drawn, settings);
    EXPECT_EQ(FakeWaveOut::lastLevelSet(), -1);
    EXPECT_EQ(settings.thumbPos, 33);
    EXPECT_EQ(canvas.count(kThumb), 0);
    EXPECT_EQ(canvas.count(kBack), 98 * 18);
}

// No monitor lies left of or above this desk, so the hook gets such
// positions directly here, as it would from a monitor there.
TEST_P(DragLevels, CursorPositionsLeftOfAndAboveThePrimaryMonitorDragToo) {
    SliderSettings horizontal = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    SliderSettings vertical = shaped(slider::SLIDER_VERTICAL, 20, 100, 10);
    HWND left = desk->addObjectWindow(-300, 50, 100, 20);
    HWND above = desk->addObjectWindow(50, -300, 20, 100);
    const host::HostObject h = start(horizontal, left, 1);
    const host::HostObject v = start(vertical, above, 2);

    auto send = [](UINT message, HWND window, POINT pt) {
        MOUSEHOOKSTRUCT record{};
        record.pt = pt;
        record.hwnd = window;
        EXPECT_EQ(slider::MouseHookProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&record)), 0);
    };
    send(WM_LBUTTONDOWN, left, {-250, 60});
    send(WM_MOUSEMOVE, left, {-250, 60});
    EXPECT_EQ(draw(h, horizontal), (std::pair<int32_t, int>{50, 127}));
    send(WM_MOUSEMOVE, left, {-206, 60});
    EXPECT_EQ(draw(h, horizontal), (std::pair<int32_t, int>{94, 240}));
    send(WM_LBUTTONUP, left, {-206, 60});

    send(WM_LBUTTONDOWN, above, {60, -250});
    send(WM_MOUSEMOVE, above, {60, -294});
    EXPECT_EQ(draw(v, vertical), (std::pair<int32_t, int>{6, 240}));
    send(WM_LBUTTONUP, above, {60, -294});
}

TEST_P(DragLevels, ASliderOfNoLengthDragsWithoutDividingByZero) {
    SliderSettings settings = shaped(slider::SLIDER_VERTICAL, 0, 0, 0);
    HWND window = desk->addObjectWindow(300, 100, 10, 10);
    const host::HostObject object = start(settings, window);
    MOUSEHOOKSTRUCT record{};
    record.hwnd = window;
    record.pt = {300, 100};
    slider::MouseHookProc(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&record));
    slider::MouseHookProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(draw(object, settings), (std::pair<int32_t, int>{0, 255}));
    settings.sliderType = slider::SLIDER_HORIZONTAL;
    EXPECT_EQ(draw(object, settings), (std::pair<int32_t, int>{0, 0}));
    slider::MouseHookProc(HC_ACTION, WM_LBUTTONUP, reinterpret_cast<LPARAM>(&record));
}

TEST_P(DragLevels, InitPlacesTheThumbFromTheRightChannelOfTheChosenDevice) {
    FakeWaveOut::setVolumeWord(2, 0x8000FFFF);  // right 0x80 (level 128), left full
    SliderSettings horizontal = shaped(slider::SLIDER_HORIZONTAL, 200, 20, 10);
    SliderSettings vertical = shaped(slider::SLIDER_VERTICAL, 20, 100, 10);
    start(horizontal, nullptr);
    start(vertical, nullptr);
    EXPECT_EQ(horizontal.thumbPos, 100);
    EXPECT_EQ(vertical.thumbPos, 50);
    EXPECT_EQ(FakeWaveOut::levelReads(), (std::vector<uintptr_t>{2, 2}));
}

}  // namespace
