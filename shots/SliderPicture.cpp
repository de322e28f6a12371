// Draws a horizontal and a vertical slider through Sliderra.dll, once from
// theme bitmaps and once in plain colours, into one DIB, and writes it as a
// 24-bit BMP file.
// usage: slider_picture OUTPUT.bmp   (TS_PLUGIN_DIR names the DLL's folder)
#include "slider/SliderSettings.h"
#include "tests/slider/SliderTestSupport.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PluginLibrary.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using slider::SliderSettings;

// The horizontal sliders end at x 219 and y 137, the vertical ones at x 397 and y 219, so this
// size leaves room beneath each pair for its caption.
constexpr int kCanvasWidth = 440;
constexpr int kCanvasHeight = 250;
constexpr int kLength = 200;
constexpr int kBreadth = 28;
constexpr int kThumbLength = 16;

// Blends each channel on its own, as int, so a falling channel gives a negative step: 70 to 20 at
// t = 0.5 is 45. t is not clamped; callers keep it within 0 to 1.
COLORREF Mix(COLORREF a, COLORREF b, double t) {
    auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

// A dark groove across a steel-blue gradient; `along` and `across` are the
// coordinates along and across the slider's axis.
COLORREF Groove(int along, int across, int length, int breadth) {
    // Dividing by breadth - 1 makes the last row reach the second colour exactly; breadth must
    // therefore be at least 2.
    const double t = static_cast<double>(across) / (breadth - 1);
    COLORREF colour = Mix(RGB(70, 110, 160), RGB(20, 40, 80), t);
    const int middle = breadth / 2;
    // For breadth 28 the middle is 14, so the groove fills rows 12 to 15, with row 12 darkest as
    // its shaded lip. For length 200 it runs from 4 to 195, clear of both ends.
    if (across >= middle - 2 && across <= middle + 1 && along > 3 && along < length - 4)
        colour = across == middle - 2 ? RGB(10, 15, 30) : RGB(30, 30, 40);
    // Tick marks at 10, 30 and so on up to 190, in the five outermost rows on either side, which
    // the groove does not touch at this breadth.
    if (along % 20 == 10 && (across < 5 || across >= breadth - 5)) colour = RGB(200, 210, 230);
    return colour;
}

// A bevelled silver knob with a red grip line.
COLORREF Knob(int along, int across, int length, int breadth) {
    // The light edges are tested first, so the two corners shared with the dark edges come out
    // light.
    if (along == 0 || across == 0) return RGB(250, 250, 250);
    if (along == length - 1 || across == breadth - 1) return RGB(60, 60, 60);
    // With length 16 and breadth 28 the grip line is column 8, rows 4 to 23.
    if (along == length / 2 && across > 3 && across < breadth - 4) return RGB(220, 30, 30);
    return Mix(RGB(230, 230, 235), RGB(150, 150, 160), static_cast<double>(across) / breadth);
}

void WriteTheme(const slidertest::ThemeFolder& theme) {
    theme.writeBitmap("groove-h.bmp", kLength, kBreadth,
                      [](int x, int y) { return Groove(x, y, kLength, kBreadth); });
    // The vertical bitmaps swap x and y into the same drawing functions, so they are exact
    // transposes of the horizontal ones.
    theme.writeBitmap("groove-v.bmp", kBreadth, kLength,
                      [](int x, int y) { return Groove(y, x, kLength, kBreadth); });
    theme.writeBitmap("knob-h.bmp", kThumbLength, kBreadth,
                      [](int x, int y) { return Knob(x, y, kThumbLength, kBreadth); });
    theme.writeBitmap("knob-v.bmp", kBreadth, kThumbLength,
                      [](int x, int y) { return Knob(y, x, kThumbLength, kBreadth); });
}

struct Placed {
    SliderSettings settings;
    POINT origin;
};

// The defaults fill the block first and the chosen values then overwrite them; in the other order
// they could be lost. A horizontal slider is 200 by 28, a vertical one 28 by 200, matching the
// bitmaps drawn for it.
Placed Slider(const testsupport::PluginLibrary& sliderra, uint8_t type, const char* back,
              const char* thumb, POINT origin) {
    Placed placed{};
    sliderra.defaults(nullptr, &placed.settings);
    placed.settings.sliderType = type;
    placed.settings.width =
        static_cast<uint16_t>(type == slider::SLIDER_HORIZONTAL ? kLength : kBreadth);
    placed.settings.height =
        static_cast<uint16_t>(type == slider::SLIDER_HORIZONTAL ? kBreadth : kLength);
    placed.settings.backColor = RGB(255, 236, 170);
    placed.settings.thumbColor = RGB(40, 140, 60);
    slidertest::SetName(placed.settings.backBitmap, back);
    slidertest::SetName(placed.settings.thumbBitmap, thumb);
    placed.origin = origin;
    return placed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: slider_picture OUTPUT.bmp\n");
        return 2;
    }
    // Locals are destroyed in reverse order, so the library goes before the directory value, and
    // the theme folder last.
    slidertest::ThemeFolder theme;
    WriteTheme(theme);
    slidertest::HostDirectoryValue directory(theme.root());
    testsupport::PluginLibrary sliderra("Sliderra");
    if (!sliderra.loaded()) {
        std::fprintf(stderr, "cannot load Sliderra.dll from %s\n",
                     testsupport::PluginDirectory().c_str());
        return 1;
    }

    Placed sliders[] = {
        Slider(sliderra, slider::SLIDER_HORIZONTAL, "groove-h.bmp", "knob-h.bmp", {20, 30}),
        Slider(sliderra, slider::SLIDER_HORIZONTAL, "<None>", "<None>", {20, 110}),
        Slider(sliderra, slider::SLIDER_VERTICAL, "groove-v.bmp", "knob-v.bmp", {300, 20}),
        Slider(sliderra, slider::SLIDER_VERTICAL, "<None>", "<None>", {370, 20}),
    };
    // Matched to the sliders by index, so both arrays must keep the same order and length as the
    // loop's count of 4.
    const int32_t positions[] = {140, 60, 50, 150};

    testsupport::DibCanvas canvas(kCanvasWidth, kCanvasHeight);
    canvas.fill(RGB(236, 236, 236));
    int32_t id = 1;
    for (size_t i = 0; i < 4; ++i) {
        // A reference, so that init, drawing and uninit all work on the same settings block.
        Placed& placed = sliders[i];
        host::HostObject object = canvas.object(id, id);
        ++id;
        sliderra.init(&object, &placed.settings);
        // Set after init, so the position drawn is this one whatever init leaves in the field.
        placed.settings.thumbPos = positions[i];
        // The plug-in draws at (0, 0); the viewport puts each slider in its place.
        SetViewportOrgEx(canvas.dc(), placed.origin.x, placed.origin.y, nullptr);
        sliderra.drawMsg(&object, &placed.settings);
        // The origin goes back to zero so that the captions below use plain canvas coordinates.
        SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
        sliderra.uninit(&object, &placed.settings);
    }
    // Keeps the text from painting a background box over the grey fill.
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutA(canvas.dc(), 20, 64, "theme bitmaps", 13);
    TextOutA(canvas.dc(), 20, 144, "colours", 7);
    TextOutA(canvas.dc(), 296, 226, "bitmaps  colours", 16);

    slidertest::WriteBitmapFile(argv[1], kCanvasWidth, kCanvasHeight,
                                [&canvas](int x, int y) { return canvas.pixel(x, y); });
    std::printf("%s\n", argv[1]);
    return 0;
}
