// Sampling of processor, memory and battery load into the shared history
// rings: one ring and one write position per monitor kind.
#pragma once

#include "meter/MeterSettings.h"

#include <cstdint>

namespace meter {

constexpr int32_t kRingSize = 1024;

extern int8_t historyRing[MONITOR_KINDS][kRingSize];
extern int32_t ringPosition[MONITOR_KINDS];

// Any width that reaches the ring arithmetic or the graph is clamped here; the
// block keeps whatever the user typed.
inline int32_t ringWidth(int32_t width) {
    return width < 1 ? 1 : (width > kRingSize ? kRingSize : width);
}

void resetHistory();

// The CPU sampler is shared: set up when its first user acquires it and
// released when its last user lets go, so no sample ever reaches a closed
// query, closed keys or an unloaded library.
void acquireCpuSampler();
void releaseCpuSampler();
int32_t cpuSamplerUsers();

// monitor must be a monitor kind.
void takeSample(int32_t monitor);
inline int8_t currentSample(int32_t monitor) { return historyRing[monitor][ringPosition[monitor]]; }
inline void advanceRing(int32_t monitor, int32_t width) {
    ringPosition[monitor] = (ringPosition[monitor] + 1) % ringWidth(width);
}

// Seams for tests: the library the NT path loads, and the answers the
// sampler's state gives.
void setCounterLibraryName(const char* name);
bool counterLibraryReady();
bool usesCounterLibrary();

}  // namespace meter
