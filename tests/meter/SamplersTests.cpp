// The ring rules and the CPU sampler's life, on the plug-in's modules linked
// into the test, where the rings can be read directly.
#include "meter/MeterDraw.h"
#include "meter/MeterSettings.h"
#include "meter/MeterTable.h"
#include "meter/Samplers.h"
#include "tests/support/Deadline.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace meter;

namespace {

constexpr int8_t kUnsampled = -100;

class Rings : public ::testing::Test {
protected:
    void SetUp() override {
        // No load reads -100, so a slot still holding it was never sampled; a
        // machine with plenty of free memory may well read 0.
        for (int kind = 0; kind < MONITOR_KINDS; ++kind) {
            for (int slot = 0; slot < kRingSize; ++slot) setRingSlot(kind, slot, kUnsampled);
            setRingPosition(kind, 0);
        }
        writeDefaults(settings);
        settings.monitor = MONITOR_MEMORY;
        settings.style = STYLE_HORIZONTAL_BAR;
    }
    void draw(const MeterSettings& s) { sampleAndDrawMeter(canvas.dc(), 60, 60, s); }
    MeterSettings settings{};
    testsupport::DibCanvas canvas{60, 60};
};

TEST_F(Rings, TheLastSlotOfTheWindowWrapsToZero) {
    setRingPosition(MONITOR_MEMORY, 59);
    draw(settings);
    EXPECT_NE(ringSlot(MONITOR_MEMORY, 59), kUnsampled);
    EXPECT_EQ(ringPosition(MONITOR_MEMORY), 0);
}

TEST_F(Rings, TwoMetersOfOneKindSampleIntoConsecutiveSlots) {
    setRingPosition(MONITOR_MEMORY, 17);
    MeterSettings other = settings;
    draw(settings);
    draw(other);
    EXPECT_NE(ringSlot(MONITOR_MEMORY, 17), kUnsampled);
    EXPECT_NE(ringSlot(MONITOR_MEMORY, 18), kUnsampled);
    EXPECT_EQ(ringPosition(MONITOR_MEMORY), 19);
}

TEST_F(Rings, ANarrowerWidthWrapsThePositionAfterSamplingWhereItWas) {
    setRingPosition(MONITOR_MEMORY, 45);
    settings.width = 30;
    draw(settings);
    EXPECT_NE(ringSlot(MONITOR_MEMORY, 45), kUnsampled);
    EXPECT_EQ(ringPosition(MONITOR_MEMORY), 16);
}

TEST_F(Rings, PaintingAloneReadsTheRingAndLeavesItAsItWas) {
    setRingPosition(MONITOR_MEMORY, 7);
    for (int32_t style : {0, 1, 2, 3}) {
        settings.style = style;
        drawMeter(canvas.dc(), 60, 60, settings);
    }
    EXPECT_EQ(ringSlot(MONITOR_MEMORY, 7), kUnsampled);
    EXPECT_EQ(ringPosition(MONITOR_MEMORY), 7);
}

TEST_F(Rings, ResetZeroesEverySampleButKeepsThePositions) {
    for (int kind = 0; kind < MONITOR_KINDS; ++kind) {
        for (int slot = 0; slot < kRingSize; ++slot) setRingSlot(kind, slot, 0x33);
        setRingPosition(kind, 10 + kind);
    }
    resetHistory();
    for (int kind = 0; kind < MONITOR_KINDS; ++kind) {
        for (int i = 0; i < kRingSize; ++i) ASSERT_EQ(ringSlot(kind, i), 0);
        EXPECT_EQ(ringPosition(kind), 10 + kind);
    }
}

TEST_F(Rings, WidthsOutsideTheRingAreClampedAndNeverIndexOutside) {
    for (int32_t width : {0, -5, INT32_MIN, 1, 1024, 1025, INT32_MAX}) {
        for (int32_t style : {1, 2}) {
            settings.width = width;
            settings.style = style;
            for (int i = 0; i < 3; ++i) draw(settings);
            EXPECT_GE(ringPosition(MONITOR_MEMORY), 0) << width;
            EXPECT_LT(ringPosition(MONITOR_MEMORY), kRingSize) << width;
        }
    }
    settings.width = 0;
    setRingPosition(MONITOR_MEMORY, 500);
    draw(settings);
    EXPECT_EQ(ringPosition(MONITOR_MEMORY), 0) << "width 0 reaches the ring as 1";
}

DWORD SystemMemoryLoad() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatusEx(&status);
    return status.dwMemoryLoad;
}

// Every style samples, the ones that draw no meter included, and each
// sample is the load the system reports at the time of the draw.
TEST_F(Rings, EachDrawOfAMemoryMeterSamplesTheSystemsMemoryLoadAndAdvances) {
    for (int32_t style : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(::testing::Message() << "style " << style);
        settings.style = style;
        settings.showLabel = style % 2;
        int position = 0;
        DWORD before = 0, after = 0;
        // The load may change during a draw: the draw is then taken again.
        ASSERT_TRUE(testsupport::WaitWithoutPumping("a draw while the memory load held still", [&] {
            position = ringPosition(MONITOR_MEMORY);
            setRingSlot(MONITOR_MEMORY, position, kUnsampled);
            before = SystemMemoryLoad();
            draw(settings);
            after = SystemMemoryLoad();
            return before == after;
        }));
        EXPECT_EQ(ringSlot(MONITOR_MEMORY, position), static_cast<int8_t>(before));
        EXPECT_EQ(ringPosition(MONITOR_MEMORY), (position + 1) % settings.width);
    }
}

TEST_F(Rings, AMonitorOutsideTheKindsTakesNoSampleAndMovesNoPosition) {
    for (int32_t monitor : {-1, 3, 100000}) {
        settings.monitor = monitor;
        draw(settings);
    }
    for (int kind = 0; kind < MONITOR_KINDS; ++kind) {
        EXPECT_EQ(ringPosition(kind), 0);
        EXPECT_EQ(ringSlot(kind, 0), kUnsampled);
    }
}

class CpuSampler : public ::testing::Test {
protected:
    void SetUp() override { resetHistory(); }
    void TearDown() override {
        while (cpuSamplerUsers() > 0) releaseCpuSampler();
        counterLibraryCalls = systemCounterLibraryCalls();
    }
};

TEST_F(CpuSampler, OnTheNtFamilyItUsesTheCounterLibraryUntilTheLastUserLeaves) {
    acquireCpuSampler();
    acquireCpuSampler();
    EXPECT_TRUE(usesCounterLibrary());
    EXPECT_TRUE(counterLibraryReady());
    releaseCpuSampler();
    EXPECT_TRUE(counterLibraryReady());
    EXPECT_NE(GetModuleHandleA("pdh.dll"), nullptr);
    setRingPosition(MONITOR_CPU, 0);
    takeSample(MONITOR_CPU);
    EXPECT_GE(ringSlot(MONITOR_CPU, 0), 0);
    EXPECT_LE(ringSlot(MONITOR_CPU, 0), 100);
    releaseCpuSampler();
    EXPECT_FALSE(counterLibraryReady());
    EXPECT_EQ(GetModuleHandleA("pdh.dll"), nullptr);
    releaseCpuSampler();  // one release too many is harmless
    EXPECT_EQ(cpuSamplerUsers(), 0);
}

HMODULE WINAPI LoadNoLibrary(LPCSTR) { return nullptr; }
// kernel32 loads but has none of the five entry points.
HMODULE WINAPI LoadKernelInstead(LPCSTR) { return LoadLibraryA("kernel32.dll"); }

TEST_F(CpuSampler, AMissingLibraryOrEntryPointSamplesZeroAndCallsNothing) {
    const std::pair<const char*, HMODULE(WINAPI*)(LPCSTR)> libraries[] = {
        {"no library", LoadNoLibrary}, {"kernel32 in its place", LoadKernelInstead}};
    for (const auto& [library, load] : libraries) {
        counterLibraryCalls.loadLibrary = load;
        acquireCpuSampler();
        EXPECT_FALSE(counterLibraryReady()) << library;
        setRingPosition(MONITOR_CPU, 3);
        setRingSlot(MONITOR_CPU, 3, 77);
        takeSample(MONITOR_CPU);
        EXPECT_EQ(ringSlot(MONITOR_CPU, 3), 0) << library;
        releaseCpuSampler();
    }
}

TEST_F(CpuSampler, WithoutAUserTheCpuSampleIsZero) {
    setRingPosition(MONITOR_CPU, 0);
    setRingSlot(MONITOR_CPU, 0, 55);
    takeSample(MONITOR_CPU);
    EXPECT_EQ(ringSlot(MONITOR_CPU, 0), 0);
}

}  // namespace
