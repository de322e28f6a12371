// A stand-in for the wave-out calls, installed into the slider core's seam
// for the life of the object: devices with given support flags, one volume
// word per device, and a record of every call. The same calls can take the
// place of a loaded Sliderra.dll's wave-out imports.
#pragma once

#include "slider/pUnit.h"
#include "tests/support/PluginLibrary.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace slidertest {

class FakeWaveOut {
public:
    explicit FakeWaveOut(std::vector<DWORD> supportFlags);
    ~FakeWaveOut();
    FakeWaveOut(const FakeWaveOut&) = delete;
    FakeWaveOut& operator=(const FakeWaveOut&) = delete;

    static inline std::vector<DWORD> support;
    static inline std::vector<DWORD> volumes;  // one word per device
    static inline MMRESULT getResult = MMSYSERR_NOERROR;
    static inline std::vector<UINT_PTR> capsQueried;
    static inline std::vector<uintptr_t> volumeReads;  // the handle values passed
    static inline std::vector<std::pair<uintptr_t, DWORD>> volumeWrites;
    static inline int numDevsCalls = 0;

    static void clearRecords();
    // The level of the last volume word written, after checking both halves agree.
    static int lastLevelWritten();
    // The fake's function for the wave-out import of that name, else nullptr.
    static void* importFor(const char* name);

private:
    slider::WaveOutApi previous_;
};

// Sliderra.dll with its wave-out imports taken by the FakeWaveOut alive
// (which must outlive it) before its start-up code chooses the device.
class SliderraOnFakeWaveOut : public testsupport::PluginLibrary {
public:
    SliderraOnFakeWaveOut();
};

}  // namespace slidertest
