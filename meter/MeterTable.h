// The process-wide table of live meters and the one poll timer serving them.
#pragma once

#include "common/FixedList.h"
#include "host/HostContract.h"
#include "meter/MeterSettings.h"

#include <windows.h>

#include <cstdint>

namespace meter {

constexpr int32_t kMaxObjects = 100;

struct MeterEntry {
    int32_t id;   // HostObject.id
    int32_t tag;  // HostObject.tag
    // Whether the entry holds a reference on the shared CPU sampler; the
    // reference goes with the entry, whatever its block says at TSUninit.
    bool holdsCpuSampler;
};

// Live entries in TSInit order, with no gaps: a full table refuses the next
// object, and a removal moves the later entries down, keeping their order.
using MeterTable = common::FixedList<MeterEntry, kMaxObjects>;

void initObject(const host::HostObject& object, MeterSettings& settings);
void uninitObject(const host::HostObject& object, const MeterSettings& settings);
// Samples and draws every entry with the object's id, in table order.
void drawObject(const host::HostObject& object, const MeterSettings& settings);
// One entry's turn in that walk: a sample of its kind into the ring, the
// painting, then the ring's advance, so that the next meter of the kind
// samples into the next slot. A monitor outside the kinds moves no ring.
void sampleAndDrawMeter(HDC dc, int32_t width, int32_t height, const MeterSettings& settings);

void CALLBACK pollTimerProc(HWND, UINT, UINT_PTR, DWORD);
// At unload: the timer must not fire into an unloaded library.
void stopPollTimer();

}  // namespace meter
