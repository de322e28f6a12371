// Painting of one meter: background, graph or bar, label. It samples and
// advances the ring of the meter's kind exactly once per call.
#pragma once

#include "meter/MeterSettings.h"

#include <windows.h>

namespace meter {

void drawMeter(HDC dc, int32_t width, int32_t height, const MeterSettings& settings);

}  // namespace meter
