// Sampling of processor, memory and battery load into the shared history
// rings: one ring and one write position per monitor kind.
#pragma once

#include "meter/MeterSettings.h"

#include <windows.h>

#include <cstdint>

namespace meter {

constexpr int32_t kRingSize = 1024;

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
// The rings are the module's own, read and moved only through these; each
// takes a monitor kind, and a slot within the ring.
int8_t ringSlot(int32_t monitor, int32_t slot);
int32_t ringPosition(int32_t monitor);
int8_t currentSample(int32_t monitor);
void advanceRing(int32_t monitor, int32_t width);
// For tests that link the module directly: a ring slot or a write position
// set to what a case needs.
void setRingSlot(int32_t monitor, int32_t slot, int8_t sample);
void setRingPosition(int32_t monitor, int32_t position);

// The call that brings the counter library in, in one table a test can
// replace (with a library that is missing, or one without the counter
// functions); the default table loads the system's library.
struct CounterLibraryCalls {
    HMODULE(WINAPI* loadLibrary)(LPCSTR name);
};
extern CounterLibraryCalls counterLibraryCalls;
CounterLibraryCalls systemCounterLibraryCalls();

// What the sampler's state gives, for tests.
bool counterLibraryReady();
bool usesCounterLibrary();

}  // namespace meter
