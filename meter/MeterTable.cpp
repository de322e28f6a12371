#include "meter/MeterTable.h"

#include "common/Barrier.h"
#include "common/Raii.h"
#include "meter/MeterDraw.h"
#include "meter/Samplers.h"

namespace meter {

namespace {

// The module's own: every entry point and the timer reach it only through
// the functions of MeterTable.h.
MeterTable meterTable;

common::UniqueThreadTimer pollTimer;

void startPollTimer(const MeterSettings& settings) {
    pollTimer.reset(SetTimer(nullptr, static_cast<UINT_PTR>(static_cast<uint32_t>(settings.slot)),
                             settings.pollDelay, pollTimerProc));
}

// A meter switched to CPU after its TSInit takes its sampler reference on
// first use, so it never samples through a sampler nobody set up.
void holdCpuSampler(MeterEntry& entry) {
    if (entry.holdsCpuSampler) return;
    entry.holdsCpuSampler = true;
    acquireCpuSampler();
}

}  // namespace

void initObject(const host::HostObject& object, MeterSettings& settings) {
    const auto i = static_cast<int32_t>(meterTable.size());
    // A full table refuses the object: it gets no entry and so draws nothing.
    if (!meterTable.push_back(MeterEntry{object.id, object.tag, false})) return;
    settings.slot = i;
    resetHistory();
    if (settings.monitor == MONITOR_CPU) holdCpuSampler(meterTable.back());
    // Normally the first meter starts the timer; one that could not be made
    // (out of USER objects) is tried again by the next meter, or polling
    // would stay off for every meter until all of them had ended.
    if (!pollTimer) startPollTimer(settings);
}

void uninitObject(const host::HostObject& object, const MeterSettings&) {
    std::size_t i = 0;
    while (i < meterTable.size() && meterTable[i].id != object.id) ++i;
    if (i == meterTable.size()) return;

    const bool heldSampler = meterTable[i].holdsCpuSampler;
    meterTable.erase(i);
    if (meterTable.empty()) stopPollTimer();
    if (heldSampler) releaseCpuSampler();
}

void drawObject(const host::HostObject& object, const MeterSettings& settings) {
    HDC dc = host::HandleFromWord<HDC>(object.dc);
    for (MeterEntry& entry : meterTable) {
        if (entry.id != object.id) continue;
        if (settings.monitor == MONITOR_CPU) holdCpuSampler(entry);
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
        for (const MeterEntry& entry : meterTable) host::PostRedrawRequest(entry.tag, entry.id);
        return 0;
    });
}

void stopPollTimer() { pollTimer.reset(); }

}  // namespace meter
