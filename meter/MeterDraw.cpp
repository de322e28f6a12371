#include "meter/MeterDraw.h"

#include "common/Raii.h"
#include "meter/Samplers.h"

namespace meter {

namespace {

// 64-bit intermediates: a height near the 32-bit limit must not overflow.
int32_t graphY(int32_t baseline, int8_t sample) {
    return static_cast<int32_t>(baseline - (static_cast<int64_t>(sample) * baseline) / 100);
}

// The whole graph goes out as one polyline: the same pixels as a pen walking
// from point to point, at a fraction of the calls. The ring is at most 1024
// samples wide, so the points fit a fixed buffer: nothing is allocated.
POINT graphPoints[2 * kRingSize + 2];

void drawGraph(HDC dc, int32_t width, int32_t height, const MeterSettings& settings) {
    const int32_t baseline = height - 1;
    const int32_t slots = ringWidth(settings.width);
    const int32_t monitor = settings.monitor;
    const int32_t start = ringPosition(monitor) % slots;

    int n = 0;
    graphPoints[n++] = {0, graphY(baseline, ringSlot(monitor, (start + slots - 1) % slots))};
    for (int32_t k = 0; k < slots; ++k) {
        graphPoints[n++] = {k, graphY(baseline, ringSlot(monitor, (start + k) % slots))};
        if (settings.fillGraph != 0) graphPoints[n++] = {k, baseline};
    }
    graphPoints[n++] = {width, baseline};

    common::UniquePen pen(CreatePen(PS_SOLID, 1, settings.meterColor));
    common::SelectGuard select(dc, pen.get());
    Polyline(dc, graphPoints, n);
}

void drawBar(HDC dc, RECT bar, int8_t sample, const MeterSettings& settings) {
    const int64_t v = sample;
    if (settings.style == STYLE_HORIZONTAL_BAR)
        bar.right = static_cast<LONG>(v * bar.right / 100);
    else
        bar.top = static_cast<LONG>(bar.bottom - v * bar.bottom / 100);
    // A negative sample (no battery) inverts the rectangle; some GDIs would
    // still fill an inverted one, and the bar must stay empty.
    if (bar.right <= bar.left || bar.bottom <= bar.top) return;
    common::UniqueBrush brush(CreateSolidBrush(settings.meterColor));
    FillRect(dc, &bar, brush.get());
}

void drawLabel(HDC dc, RECT area, int8_t sample, const MeterSettings& settings) {
    char text[8];
    // The system's formatter: the runtime's own printf would bring its
    // floating-point conversion into the DLL for one integer.
    wsprintfA(text, "%d%%", static_cast<int>(sample));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.labelColor);
    DrawTextA(dc, text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

}  // namespace

void drawMeter(HDC dc, int32_t width, int32_t height, const MeterSettings& settings) {
    const RECT area{0, 0, width, height};
    {
        common::UniqueBrush background(CreateSolidBrush(settings.backColor));
        FillRect(dc, &area, background.get());
    }
    // A block not written by the dialog may name no kind: it has no ring,
    // and so no meter and no label either.
    const int32_t monitor = settings.monitor;
    if (!isMonitorKind(monitor)) return;

    const int8_t sample = currentSample(monitor);
    switch (settings.style) {
    case STYLE_GRAPH: drawGraph(dc, width, height, settings); break;
    case STYLE_HORIZONTAL_BAR:
    case STYLE_VERTICAL_BAR: drawBar(dc, area, sample, settings); break;
    default: break;
    }
    if (settings.showLabel != 0) drawLabel(dc, area, sample, settings);
}

}  // namespace meter
