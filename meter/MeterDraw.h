// Painting of one meter: background, graph or bar, label, from the ring of
// the meter's kind as it stands. It only paints: the sample it shows and the
// ring's advance are the caller's (sampleAndDrawMeter), so it can paint into
// any DC, a test's DIB section included.
#pragma once

#include "meter/MeterSettings.h"

#include <windows.h>

namespace meter {

void drawMeter(HDC dc, int32_t width, int32_t height, const MeterSettings& settings);

}  // namespace meter
