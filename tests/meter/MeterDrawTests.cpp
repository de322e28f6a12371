// Meterra's drawing through the real DLL on the NT family: background,
// styles, label and the cases where nothing may be drawn. Exact sample values
// are driven through the 9x statistics in meter_9x_tests.
#include "tests/meter/MeterFixture.h"
#include "tests/support/ResourceCounts.h"

#include <vector>

using meter::MeterSettings;

namespace {

using metertest::MeterFixture;

// Four different colours, so that counting the pixels of one colour tells which part of the
// drawing put them there.
constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kMeter = RGB(200, 0, 200);
constexpr COLORREF kLabel = RGB(255, 255, 255);
constexpr COLORREF kUntouched = RGB(1, 2, 3);

class MeterDraw : public MeterFixture {
protected:
    // Builds a block in the test colours; the label stays on unless a test clears it.
    MeterSettings coloured(int32_t monitor, int32_t style) {
        MeterSettings settings = settingsFor(monitor, style);
        settings.backColor = kBack;
        settings.meterColor = kMeter;
        settings.labelColor = kLabel;
        return settings;
    }
};

TEST_F(MeterDraw, AnIdNotInTheTableDrawsNothing) {
    testsupport::DibCanvas canvas(60, 60);
    canvas.fill(kUntouched);
    MeterSettings settings = coloured(meter::MONITOR_MEMORY, 1);
    // Id 77 is not passed to init here, so the draw finds no entry for it. It still returns 1, and
    // the canvas shows that nothing was painted.
    host::HostObject object = canvas.object(77);
    EXPECT_EQ(meterra->drawMsg(&object, &settings), 1);
    EXPECT_EQ(canvas.count(kUntouched), 60 * 60);
}

TEST_F(MeterDraw, StylesOutsideOneToThreeDrawBackgroundAndLabelOnly) {
    for (int32_t style : {0, 4, -1}) {
        testsupport::DibCanvas canvas(60, 60);
        canvas.fill(kUntouched);
        MeterSettings settings = coloured(meter::MONITOR_MEMORY, style);
        host::HostObject object = canvas.object(1);
        meterra->init(&object, &settings);
        // With the label off, every pixel must be background, which allows an exact count. The
        // label is then turned on and looked for in the middle of the canvas.
        settings.showLabel = 0;
        meterra->drawMsg(&object, &settings);
        EXPECT_EQ(canvas.count(kBack), 60 * 60) << "style " << style;
        settings.showLabel = 1;
        meterra->drawMsg(&object, &settings);
        EXPECT_GT(canvas.count(kLabel, 15, 20, 45, 40), 0) << "style " << style;
        EXPECT_EQ(canvas.count(kMeter), 0) << "style " << style;
        meterra->uninit(&object, &settings);
    }
}

TEST_F(MeterDraw, AMonitorOutsideTheKindsGetsBackgroundOnly) {
    for (int32_t monitor : {3, -1, 1000000}) {
        testsupport::DibCanvas canvas(60, 60);
        canvas.fill(kUntouched);
        // Style 2 would draw a bar for a valid kind and the label is on, so a plain background
        // shows that both are skipped.
        MeterSettings settings = coloured(monitor, 2);
        host::HostObject object = canvas.object(1);
        meterra->init(&object, &settings);
        EXPECT_EQ(meterra->drawMsg(&object, &settings), 1);
        EXPECT_EQ(canvas.count(kBack), 60 * 60) << "monitor " << monitor;
        meterra->uninit(&object, &settings);
    }
}

// Wine reports no battery: the charge byte is 255, read as -1.
TEST_F(MeterDraw, AnUnavailableBatteryGivesEmptyBarsABaselineGraphAndMinusOnePercent) {
    // 12 and 13 stand for styles 2 and 3 on the larger canvas: the tens digit picks the size, and
    // the remainder is the style.
    for (int32_t style : {1, 2, 3, 12, 13}) {
        // 120 pixels: -1 x 120 / 100 is -1, an inverted rectangle.
        const int size = style > 10 ? 120 : 60;
        style %= 10;
        testsupport::DibCanvas canvas(size, size);
        MeterSettings settings = coloured(meter::MONITOR_BATTERY, style);
        settings.showLabel = 0;
        // Without the fill, the graph is just its line, so the bottom row must hold 60 meter
        // pixels and the rows above it none.
        settings.fillGraph = 0;
        host::HostObject object = canvas.object(3);
        meterra->init(&object, &settings);
        meterra->drawMsg(&object, &settings);
        if (style == 1) {
            EXPECT_EQ(canvas.count(kMeter, 0, 59, 60, 60), 60) << "all points on the baseline";
            EXPECT_EQ(canvas.count(kMeter, 0, 0, 60, 59), 0);
        } else {
            EXPECT_EQ(canvas.count(kBack), size * size) << "style " << style << " size " << size;
        }
        meterra->uninit(&object, &settings);
    }

    testsupport::DibCanvas canvas(60, 60), reference(60, 60);
    // Style 0 draws neither bar nor graph, so the picture is background and label alone and can be
    // matched pixel by pixel.
    MeterSettings settings = coloured(meter::MONITOR_BATTERY, 0);
    host::HostObject object = canvas.object(3);
    meterra->init(&object, &settings);
    meterra->drawMsg(&object, &settings);
    // The expected picture is drawn here with plain GDI calls, so the test needs no stored image
    // and follows whatever font the context has.
    reference.fill(kBack);
    RECT area{0, 0, 60, 60};
    SetBkMode(reference.dc(), TRANSPARENT);
    SetTextColor(reference.dc(), kLabel);
    DrawTextA(reference.dc(), "-1%", -1, &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(canvas.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
    meterra->uninit(&object, &settings);
}

TEST_F(MeterDraw, LeavesTheDcsPenAndBrushAsItFoundThem) {
    testsupport::DibCanvas canvas(60, 60);
    // The handles are taken before the first draw. A context that came back with the meter's own
    // pen or brush selected would affect the host's later drawing and keep GDI from freeing that
    // object.
    HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(canvas.dc(), OBJ_BRUSH);
    for (int32_t style : {1, 2, 3}) {
        MeterSettings settings = coloured(meter::MONITOR_MEMORY, style);
        host::HostObject object = canvas.object(1);
        meterra->init(&object, &settings);
        meterra->drawMsg(&object, &settings);
        EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
        EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);
        meterra->uninit(&object, &settings);
    }
}

// Each draw makes a brush and a pen or a second brush of its own; any of
// them left behind shows in the process's count of GDI objects.
TEST_F(MeterDraw, AThousandDrawsOfEveryStyleLeaveNoGdiObjectBehind) {
    testsupport::DibCanvas canvas(60, 60);
    // Four styles, each with label and fill both off or both on, make eight blocks, so each
    // drawing path takes part in the count.
    std::vector<MeterSettings> blocks;
    for (int32_t style : {0, 1, 2, 3})
        for (int32_t label : {0, 1}) {
            MeterSettings settings = coloured(meter::MONITOR_MEMORY, style);
            settings.showLabel = label;
            settings.fillGraph = label;
            blocks.push_back(settings);
        }
    std::vector<host::HostObject> objects;
    for (size_t i = 0; i < blocks.size(); ++i) {
        objects.push_back(canvas.object(static_cast<int32_t>(i + 1)));
        meterra->init(&objects[i], &blocks[i]);
        meterra->drawMsg(&objects[i], &blocks[i]);  // the first draw may fill caches
    }
    const testsupport::GdiObjectCounts before = testsupport::CountGdiObjects();
    // Each of the eight blocks is drawn 125 times, so even one object left behind by a single
    // combination would raise the total by 125.
    for (int draw = 0; draw < 1000; ++draw) {
        const size_t i = static_cast<size_t>(draw) % blocks.size();
        meterra->drawMsg(&objects[i], &blocks[i]);
    }
    const testsupport::GdiObjectCounts after = testsupport::CountGdiObjects();
    EXPECT_EQ(after.all, before.all) << "GDI objects before and after 1,000 draws";
    // Guards the comparison above: a counter that returned 0 both times would otherwise pass.
    EXPECT_GT(before.all, 0u) << "the count sees the canvas's own objects";
    // Released after the second count, so whatever a meter holds between init and uninit is in
    // both totals and does not look like a leak.
    for (size_t i = 0; i < blocks.size(); ++i) meterra->uninit(&objects[i], &blocks[i]);
}

}  // namespace
