// Draws every meter style through Meterra.dll, in Meterra's default colours
// and in chosen ones, into one PNG: a filled graph, a line graph, a
// horizontal and a vertical bar. The program runs as Windows 98 so the
// processor samples come from the 9x registry statistic, which it writes
// before each draw: the graphs then show a known history, not Wine's
// near-constant counter.
// usage: meter_picture OUTPUT.png   (TS_PLUGIN_DIR names the DLL's folder)
#include "deskhost/Snapshot.h"
#include "meter/MeterSettings.h"
#include "tests/meter/CpuUsageStat.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PluginLibrary.h"
#include "tests/support/Process.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using meter::MeterSettings;

constexpr int kCanvasWidth = 620;
constexpr int kCanvasHeight = 180;
constexpr int kHistory = 120;  // the graph's width: one sample per column

// A plausible processor load: a slow swell with a burst, different per
// column so the bars end at different levels.
int Load(int sample, int column) {
    const double t = sample + column * 23;
    double value = 35 + 22 * std::sin(t / 11.0) + 9 * std::sin(t / 3.1);
    if (sample % 40 > 30) value += 25;
    return value < 0 ? 0 : value > 100 ? 100 : static_cast<int>(value);
}

struct Meter {
    int32_t style, width, height, fill;
    POINT origin;
    uint32_t back, meter, label;  // 0: Meterra's default
    int column;
};

void Draw(const testsupport::PluginLibrary& meterra, testsupport::DibCanvas& canvas, const Meter& m,
          int32_t id) {
    MeterSettings settings{};
    meterra.defaults(nullptr, &settings);
    settings.monitor = meter::MONITOR_CPU;
    settings.style = m.style;
    settings.width = m.width;
    settings.height = m.height;
    settings.fillGraph = m.fill;
    if (m.back || m.meter || m.label) {
        settings.backColor = m.back;
        settings.meterColor = m.meter;
        settings.labelColor = m.label;
    }
    host::HostObject object = canvas.object(id, id).size(m.width, m.height);
    meterra.init(&object, &settings);
    // The plug-in draws at (0, 0); the viewport puts each meter in its place.
    SetViewportOrgEx(canvas.dc(), m.origin.x, m.origin.y, nullptr);
    for (int sample = 0; sample < kHistory; ++sample) {
        metertest::WriteCpuUsage(Load(sample, m.column));
        meterra.drawMsg(&object, &settings);
    }
    SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    meterra.uninit(&object, &settings);
}

void Text(HDC dc, int x, int y, const char* text) {
    TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    if (testsupport::RelaunchAsWin9x(&exitCode)) return exitCode;
    if (argc != 2) {
        std::fprintf(stderr, "usage: meter_picture OUTPUT.png\n");
        return 2;
    }
    testsupport::PluginLibrary meterra("Meterra");
    if (!meterra.loaded()) {
        std::fprintf(stderr, "cannot load Meterra.dll from %s\n",
                     testsupport::PluginDirectory().c_str());
        return 1;
    }
    testsupport::DibCanvas canvas(kCanvasWidth, kCanvasHeight);
    canvas.fill(RGB(236, 236, 236));

    const int32_t styles[] = {meter::STYLE_GRAPH, meter::STYLE_GRAPH, meter::STYLE_HORIZONTAL_BAR,
                              meter::STYLE_VERTICAL_BAR};
    // The vertical bar wide enough for its whole label, which a narrower bar cuts.
    const SIZE sizes[] = {{120, 60}, {120, 60}, {120, 30}, {44, 60}};
    const LONG columns[] = {20, 160, 300, 440};
    struct Look {
        uint32_t back, meter, label;
    };
    const Look chosen[] = {{RGB(16, 32, 64), RGB(64, 224, 64), RGB(255, 255, 255)},
                           {RGB(24, 24, 48), RGB(255, 160, 0), RGB(255, 230, 160)},
                           {RGB(48, 48, 48), RGB(0, 192, 224), RGB(255, 255, 255)},
                           {RGB(255, 255, 255), RGB(208, 32, 32), RGB(0, 0, 0)}};
    int32_t id = 1;
    for (int row = 0; row < 2; ++row) {
        const LONG top = row == 0 ? 32 : 108;
        for (int column = 0; column < 4; ++column) {
            const Look look = row == 0 ? Look{0, 0, 0} : chosen[column];
            Meter m{styles[column],
                    sizes[column].cx,
                    sizes[column].cy,
                    column == 0 ? 1 : 0,
                    POINT{columns[column], top},
                    look.back,
                    look.meter,
                    look.label,
                    column};
            Draw(meterra, canvas, m, id++);
        }
    }
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    Text(canvas.dc(), 20, 10, "graph, filled");
    Text(canvas.dc(), 160, 10, "graph, line");
    Text(canvas.dc(), 300, 10, "horizontal bar");
    Text(canvas.dc(), 440, 10, "vertical bar");
    Text(canvas.dc(), 500, 54, "default colours");
    Text(canvas.dc(), 500, 130, "chosen colours");

    std::vector<uint32_t> pixels(static_cast<size_t>(kCanvasWidth) * kCanvasHeight);
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x) {
            const COLORREF c = canvas.pixel(x, y);
            pixels[static_cast<size_t>(y) * kCanvasWidth + x] =
                (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    std::string problem;
    if (!deskhost::WritePng(argv[1], kCanvasWidth, kCanvasHeight, pixels.data(), problem)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], problem.c_str());
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
