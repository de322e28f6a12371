#include "meter/MeterTable.h"

#include "common/Barrier.h"
#include "common/Raii.h"
#include "meter/MeterDraw.h"
#include "meter/Samplers.h"

namespace meter {

MeterTable meterTable;

namespace {

common::UniqueThreadTimer pollTimer;

void startPollTimer(const MeterSettings& settings) {
    pollTimer.reset(SetTimer(nullptr, static_cast<UINT_PTR>(static_cast<uint32_t>(settings.slot)),
                             settings.pollDelay, pollTimerProc));
}

// A meter switched to CPU after its TSInit takes its sampler reference on
// first use, so it never samples through a sampler nobody set up.
void holdCpuSampler(int32_t entry) {
    bool& holds = meterTable.entries[entry].holdsCpuSampler;
    if (holds) return;
    holds = true;
    acquireCpuSampler();
}

}  // namespace

void initObject(const host::HostObject& object, MeterSettings& settings) {
    const int32_t i = meterTable.objectCount;
    // A full table refuses the object: it gets no entry and so draws nothing.
    if (i >= kMaxObjects) return;
    meterTable.entries[i] = MeterEntry{object.id, object.tag, false};
    settings.slot = i;
    resetHistory();
    meterTable.objectCount = i + 1;
    if (settings.monitor == MONITOR_CPU) holdCpuSampler(i);
    // Normally the first meter starts the timer; one that could not be made
    // (out of USER objects) is tried again by the next meter, or polling
    // would stay off for every meter until all of them had ended.
    if (!pollTimer) startPollTimer(settings);
}

void uninitObject(const host::HostObject& object, const MeterSettings&) {
    if (meterTable.objectCount <= 0) return;
    int32_t i = 0;
    while (i < meterTable.objectCount && meterTable.entries[i].id != object.id) ++i;
    if (i == meterTable.objectCount) return;

    const bool heldSampler = meterTable.entries[i].holdsCpuSampler;
    for (int32_t j = i + 1; j < meterTable.objectCount; ++j)
        meterTable.entries[j - 1] = meterTable.entries[j];
    if (--meterTable.objectCount == 0) stopPollTimer();
    if (heldSampler) releaseCpuSampler();
}

void drawObject(const host::HostObject& object, const MeterSettings& settings) {
    HDC dc = host::HandleFromWord<HDC>(object.dc);
    for (int32_t i = 0; i < meterTable.objectCount; ++i) {
        if (meterTable.entries[i].id != object.id) continue;
        if (settings.monitor == MONITOR_CPU) holdCpuSampler(i);
        sampleAndDrawMeter(dc, object.width, object.height, settings);
    }
}

void sampleAndDrawMeter(HDC dc, int32_t width, int32_t height, const MeterSettings& settings) {
    const int32_t monitor = settings.monitor;
    const bool hasRing = isMonitorKind(monitor);
    if (hasRing) takeSample(monitor);
    drawMeter(dc, width, height, settings);
    if (hasRing) advanceRing(monitor, settings.width);
}

void CALLBACK pollTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    common::Guarded(0, [] {
        for (int32_t i = 0; i < meterTable.objectCount; ++i)
            host::PostRedrawRequest(meterTable.entries[i].tag, meterTable.entries[i].id);
        return 0;
    });
}

void stopPollTimer() { pollTimer.reset(); }

}  // namespace meter
