// TSDrawMsg of the real DLL into a DIB section: coloured rectangles, theme
// bitmaps stretched over the background and the thumb, the DC left as found,
// a picture still right after 70,000 draws, and not one GDI object more
// after 1,000.
#include "tests/slider/SliderFixture.h"
#include "tests/support/ResourceCounts.h"

#include <climits>

namespace {

using slider::SliderSettings;
using slidertest::SliderFixture;
using testsupport::ObjectRecord;

constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kThumb = RGB(200, 100, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kUntouched = RGB(1, 2, 3);
constexpr COLORREF kQuadrants[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
constexpr COLORREF kThumbTop = RGB(255, 0, 255);
constexpr COLORREF kThumbBottom = RGB(0, 255, 255);

class SliderDraw : public SliderFixture {
protected:
    void SetUp() override {
        SliderFixture::SetUp();
        // 2 x 2: red green / blue yellow.
        theme->writeBitmap("back.bmp", 2, 2, [](int x, int y) { return kQuadrants[y * 2 + x]; });
        // 4 x 2: a magenta row over a cyan one; 4 wide for a horizontal thumb.
        theme->writeBitmap("thumb.bmp", 4, 2,
                           [](int, int y) { return y == 0 ? kThumbTop : kThumbBottom; });
        // 2 x 4: the same turned for a vertical thumb, magenta left, cyan right.
        theme->writeBitmap("vthumb.bmp", 2, 4,
                           [](int x, int) { return x == 0 ? kThumbTop : kThumbBottom; });
    }
    // Draws into a canvas of the block's size, pre-filled so untouched pixels show.
    void draw(const host::HostObject& object, SliderSettings& settings, testsupport::DibCanvas& canvas) {
        canvas.fill(kUntouched);
        host::HostObject drawn = object;
        drawn.dc = host::WordFromHandle(canvas.dc());
        EXPECT_EQ(sliderra->drawMsg(&drawn, &settings), -1);
    }
    // Every pixel of [left, right) x [top, bottom) has the colour.
    static bool filled(const testsupport::DibCanvas& canvas, COLORREF colour, int left, int top,
                       int right, int bottom) {
        return canvas.count(colour, left, top, right, bottom) == (right - left) * (bottom - top);
    }
    // A one-pixel black frame around [left, right) x [top, bottom), filled inside.
    static void expectOutlined(const testsupport::DibCanvas& canvas, COLORREF fill, int left, int top,
                               int right, int bottom) {
        EXPECT_TRUE(filled(canvas, kBlack, left, top, right, top + 1)) << "top edge";
        EXPECT_TRUE(filled(canvas, kBlack, left, bottom - 1, right, bottom)) << "bottom edge";
        EXPECT_TRUE(filled(canvas, kBlack, left, top, left + 1, bottom)) << "left edge";
        EXPECT_TRUE(filled(canvas, kBlack, right - 1, top, right, bottom)) << "right edge";
        EXPECT_TRUE(filled(canvas, fill, left + 1, top + 1, right - 1, bottom - 1)) << "inside";
    }
};

TEST_F(SliderDraw, HorizontalInColoursIsAnOutlinedBackgroundAndThumb) {
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 100, 20, 10);
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &settings);
    settings.thumbPos = 50;
    testsupport::DibCanvas canvas(110, 30);
    draw(object, settings, canvas);
    expectOutlined(canvas, kThumb, 45, 0, 55, 20);
    EXPECT_TRUE(filled(canvas, kBack, 1, 1, 44, 19));
    EXPECT_TRUE(filled(canvas, kBack, 56, 1, 99, 19));
    EXPECT_TRUE(filled(canvas, kBlack, 0, 0, 100, 1));
    EXPECT_TRUE(filled(canvas, kBlack, 99, 0, 100, 20));
    EXPECT_TRUE(filled(canvas, kUntouched, 100, 0, 110, 30)) << "nothing right of W";
    EXPECT_TRUE(filled(canvas, kUntouched, 0, 20, 110, 30)) << "nothing below H";
}

TEST_F(SliderDraw, VerticalWithAnOddExtentPutsTheLongerHalfBelowTheCentre) {
    SliderSettings settings = shaped(slider::SLIDER_VERTICAL, 20, 100, 11);
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &settings);
    EXPECT_EQ(settings.thumbPos, 96) << "level 0 without a device";
    settings.thumbPos = 30;
    testsupport::DibCanvas canvas(20, 100);
    draw(object, settings, canvas);
    expectOutlined(canvas, kThumb, 0, 25, 20, 36);
    EXPECT_TRUE(filled(canvas, kBack, 1, 1, 19, 24));
    EXPECT_TRUE(filled(canvas, kBack, 1, 37, 19, 99));
}

TEST_F(SliderDraw, ThemeBitmapsAreStretchedOverTheBackgroundAndTheThumb) {
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 40, 20, 10);
    slidertest::SetName(settings.backBitmap, "back.bmp");
    slidertest::SetName(settings.thumbBitmap, "thumb.bmp");
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &settings);
    ASSERT_EQ(settings.thumbExtent, 4);
    settings.thumbPos = 10;  // thumb over [8, 12)
    testsupport::DibCanvas canvas(40, 20);
    draw(object, settings, canvas);
    EXPECT_TRUE(filled(canvas, kQuadrants[0], 0, 0, 8, 10));
    EXPECT_TRUE(filled(canvas, kQuadrants[0], 12, 0, 20, 10));
    EXPECT_TRUE(filled(canvas, kQuadrants[1], 20, 0, 40, 10));
    EXPECT_TRUE(filled(canvas, kQuadrants[2], 0, 10, 8, 20));
    EXPECT_TRUE(filled(canvas, kQuadrants[3], 20, 10, 40, 20));
    EXPECT_TRUE(filled(canvas, kThumbTop, 8, 0, 12, 10));
    EXPECT_TRUE(filled(canvas, kThumbBottom, 8, 10, 12, 20));
    EXPECT_EQ(canvas.count(kBlack), 0) << "bitmaps get no outline";
}

TEST_F(SliderDraw, AVerticalThumbBitmapStretchesAcrossTheWidth) {
    SliderSettings settings = shaped(slider::SLIDER_VERTICAL, 30, 60, 10);
    slidertest::SetName(settings.thumbBitmap, "vthumb.bmp");
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &settings);
    ASSERT_EQ(settings.thumbExtent, 4);
    settings.thumbPos = 20;  // thumb over rows [18, 22)
    testsupport::DibCanvas canvas(30, 60);
    draw(object, settings, canvas);
    EXPECT_TRUE(filled(canvas, kThumbTop, 0, 18, 15, 22));
    EXPECT_TRUE(filled(canvas, kThumbBottom, 15, 18, 30, 22));
    EXPECT_TRUE(filled(canvas, kBack, 1, 1, 29, 18)) << "coloured background";
}

TEST_F(SliderDraw, AnUnknownTypeDrawsTheBackgroundOnly) {
    for (uint8_t type : {uint8_t{2}, uint8_t{255}}) {
        SliderSettings settings = shaped(type, 40, 20, 10);
        slidertest::SetName(settings.thumbBitmap, "thumb.bmp");
        host::HostObject object = ObjectRecord(1, 1);
        sliderra->init(&object, &settings);
        settings.thumbPos = 20;
        testsupport::DibCanvas canvas(40, 20);
        draw(object, settings, canvas);
        EXPECT_TRUE(filled(canvas, kBack, 1, 1, 39, 19)) << int{type};
        EXPECT_EQ(settings.thumbPos, 20);
    }
}

TEST_F(SliderDraw, LeavesTheHostsDcAsItFoundIt) {
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 40, 20, 10);
    slidertest::SetName(settings.backBitmap, "back.bmp");
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &settings);
    testsupport::DibCanvas canvas(40, 20);
    HDC dc = canvas.dc();
    SetStretchBltMode(dc, HALFTONE);
    const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    const HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    const HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    for (int i = 0; i < 2; ++i) {
        draw(object, settings, canvas);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
        EXPECT_EQ(GetStretchBltMode(dc), HALFTONE) << "the stretching mode is not changed";
        slidertest::SetName(settings.backBitmap, "<None>");
        sliderra->init(&object, &settings);
    }
}

TEST_F(SliderDraw, ExtremeBlocksDrawWithoutHarm) {
    struct Case {
        uint8_t type;
        uint16_t width, height, extent;
        int32_t thumbPos;
    };
    const Case cases[] = {
        {0, 100, 20, 10, INT_MAX},    {0, 100, 20, 10, INT_MIN}, {1, 20, 100, 65535, INT_MAX},
        {1, 20, 100, 65535, INT_MIN}, {0, 0, 0, 0, 0},           {1, 0, 0, 0, 0},
        {0, 65535, 65535, 65535, -1}, {1, 1, 65535, 1, 40000},
    };
    for (const Case& c : cases) {
        for (const char* thumb : {"<None>", "thumb.bmp"}) {
            SliderSettings settings = shaped(c.type, c.width, c.height, c.extent);
            slidertest::SetName(settings.thumbBitmap, thumb);
            host::HostObject object = ObjectRecord(1, 1);
            sliderra->init(&object, &settings);
            settings.thumbPos = c.thumbPos;
            settings.thumbExtent = c.extent;
            testsupport::DibCanvas canvas(16, 16);
            draw(object, settings, canvas);
            EXPECT_EQ(settings.thumbPos, c.thumbPos) << "no drag: the block keeps its position";
        }
    }
}

// Wine's GDI handle table runs out after about 65,000 leaked objects, so a
// draw that leaked even one would be drawing nothing well before the end.
// Never shortened (TS_LOOP_SCALE): fewer draws could not run the table out.
TEST_F(SliderDraw, After70000DrawsWithBitmapsThePictureIsStillRight) {
    SliderSettings withBitmaps = shaped(slider::SLIDER_HORIZONTAL, 40, 20, 10);
    slidertest::SetName(withBitmaps.backBitmap, "back.bmp");
    slidertest::SetName(withBitmaps.thumbBitmap, "thumb.bmp");
    SliderSettings inColours = shaped(slider::SLIDER_VERTICAL, 40, 20, 6);
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &withBitmaps);
    sliderra->init(&object, &inColours);
    testsupport::DibCanvas canvas(40, 20);
    host::HostObject drawn = object;
    drawn.dc = host::WordFromHandle(canvas.dc());
    constexpr int draws = 70000;
    for (int i = 0; i < draws; ++i) {
        withBitmaps.thumbPos = 2 + i % 36;
        sliderra->drawMsg(&drawn, &withBitmaps);
        if (i % 7 == 0) sliderra->drawMsg(&drawn, &inColours);
    }
    withBitmaps.thumbPos = 10;
    draw(object, withBitmaps, canvas);
    EXPECT_TRUE(filled(canvas, kQuadrants[0], 0, 0, 8, 10));
    EXPECT_TRUE(filled(canvas, kQuadrants[3], 20, 10, 40, 20));
    EXPECT_TRUE(filled(canvas, kThumbTop, 8, 0, 12, 10));
    EXPECT_TRUE(filled(canvas, kThumbBottom, 8, 10, 12, 20));
    inColours.thumbPos = 10;
    draw(object, inColours, canvas);
    expectOutlined(canvas, kThumb, 0, 7, 40, 13);
    EXPECT_TRUE(filled(canvas, kBack, 1, 1, 39, 6));
}

// Any object a draw leaves behind shows in the process's count of GDI objects,
// however few draws leak. The 70,000 draws above catch only a leak of one
// object or more per draw; a draw that leaks now and then, or only on one of
// its paths, shows here.
TEST_F(SliderDraw, AThousandDrawsLeaveNoGdiObjectBehind) {
    SliderSettings withBitmaps = shaped(slider::SLIDER_HORIZONTAL, 40, 20, 10);
    slidertest::SetName(withBitmaps.backBitmap, "back.bmp");
    slidertest::SetName(withBitmaps.thumbBitmap, "thumb.bmp");
    SliderSettings inColours = shaped(slider::SLIDER_VERTICAL, 40, 20, 6);
    SliderSettings unknownType = shaped(2, 40, 20, 6);
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &withBitmaps);
    sliderra->init(&object, &inColours);
    sliderra->init(&object, &unknownType);
    testsupport::DibCanvas canvas(40, 20);
    host::HostObject drawn = object;
    drawn.dc = host::WordFromHandle(canvas.dc());
    // Every path once before counting: whatever the system makes once per
    // process (a cached brush, a font) is made by then.
    for (SliderSettings* settings : {&withBitmaps, &inColours, &unknownType})
        sliderra->drawMsg(&drawn, settings);
    const testsupport::GdiObjectCounts before = testsupport::CountGdiObjects();
    ASSERT_GT(before.all, 0u) << "the count sees this process's GDI objects (the canvas at least)";
    for (int i = 0; i < 1000; ++i) {
        withBitmaps.thumbPos = 2 + i % 36;
        inColours.thumbPos = 2 + i % 16;
        SliderSettings* settings = i % 3 == 0 ? &withBitmaps : i % 3 == 1 ? &inColours : &unknownType;
        sliderra->drawMsg(&drawn, settings);
    }
    const testsupport::GdiObjectCounts after = testsupport::CountGdiObjects();
    EXPECT_EQ(after.all, before.all) << "GDI objects before and after 1,000 draws";
}

// The last bitmaps drawn stay selected in the library's memory DCs; an ended
// object's bitmaps must leave them before they are deleted. Wine would
// otherwise put off deleting a selected bitmap until it left its DC, where
// Windows would not delete it at all.
TEST_F(SliderDraw, AnEndedObjectsBitmapsAreDeletedAtOnceThoughTheyWereDrawnLast) {
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 40, 20, 10);
    slidertest::SetName(settings.backBitmap, "back.bmp");
    slidertest::SetName(settings.thumbBitmap, "thumb.bmp");
    testsupport::DibCanvas canvas(40, 20);
    host::HostObject object = ObjectRecord(1, 1);
    host::HostObject drawn = object;
    drawn.dc = host::WordFromHandle(canvas.dc());
    const testsupport::GdiObjectCounts before = testsupport::CountGdiObjects();
    sliderra->init(&object, &settings);
    sliderra->drawMsg(&drawn, &settings);
    sliderra->uninit(&object, &settings);
    // The two memory DCs the draw made stay until the library unloads.
    EXPECT_EQ(testsupport::CountGdiObjects().others(), before.others() + 2)
        << "GDI objects after a draw and the end of an object with two bitmaps";
}

}  // namespace
