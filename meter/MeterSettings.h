// The settings block Tesselon stores for every meter object.
#pragma once

#include <cstddef>
#include <cstdint>

namespace meter {

enum : int32_t { STYLE_GRAPH = 1, STYLE_HORIZONTAL_BAR = 2, STYLE_VERTICAL_BAR = 3 };
enum : int32_t { MONITOR_CPU = 0, MONITOR_MEMORY = 1, MONITOR_BATTERY = 2, MONITOR_KINDS = 3 };

struct MeterSettings {
    int32_t slot;   // table index at the last TSInit; informational only
    int32_t width;  // also the graph's sample count and the ring modulus
    int32_t height;
    uint32_t pollDelay;  // ms; read only when the poll timer starts
    int32_t style;
    int32_t monitor;
    uint32_t backColor;  // 0x00BBGGRR
    uint32_t meterColor;
    uint32_t labelColor;
    int32_t showLabel;
    int32_t fillGraph;
};
static_assert(sizeof(MeterSettings) == 44, "MeterSettings is eleven 32-bit words");
static_assert(offsetof(MeterSettings, width) == 4, "layout");
static_assert(offsetof(MeterSettings, pollDelay) == 12, "layout");
static_assert(offsetof(MeterSettings, style) == 16, "layout");
static_assert(offsetof(MeterSettings, monitor) == 20, "layout");
static_assert(offsetof(MeterSettings, backColor) == 24, "layout");
static_assert(offsetof(MeterSettings, meterColor) == 28, "layout");
static_assert(offsetof(MeterSettings, labelColor) == 32, "layout");
static_assert(offsetof(MeterSettings, showLabel) == 36, "layout");
static_assert(offsetof(MeterSettings, fillGraph) == 40, "layout");

void writeDefaults(MeterSettings& settings);

inline bool isMonitorKind(int32_t monitor) { return monitor >= 0 && monitor < MONITOR_KINDS; }

}  // namespace meter
