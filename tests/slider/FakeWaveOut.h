// A stand-in for the wave-out calls, installed into the slider core's seam
// for the life of the object: devices with given support flags, one volume
// word per device, and a record of every call. The same calls can take the
// place of a loaded Sliderra.dll's wave-out imports. Its waveOutMessage and
// CoCreateInstance reach a FakeEndpoint while one is alive, and refuse
// without one.
#pragma once

#include "slider/pUnit.h"
#include "tests/slider/FakeEndpoint.h"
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

    // Also the records of the FakeEndpoint alive.
    static void clearRecords();
    // The level of the last volume word written, after checking both halves agree.
    static int lastLevelWritten();

    // The road the DLL ought to take to read, or to set: the endpoint's while
    // a FakeEndpoint whose road is open for it is alive, else the wave-out one.
    static Road expectedRoad(bool set);
    // What reached the volume by the road expected. A level set on the
    // other road shows as kWrongRoad, a read there as the device kWrongRoad.
    static constexpr int kWrongRoad = -5;
    // The level of the last volume set, -1 when none was; -4 for an
    // endpoint scalar that is no level's.
    static int lastLevelSet();
    // The device of the last volume set or of the last endpoint asked for.
    static uintptr_t lastDeviceSet();
    // The device of every volume read.
    static std::vector<uintptr_t> levelReads();
    // The device's volume word, and the scalar of its endpoint (if it has one
    // alive) that stands for the same right channel.
    static void setVolumeWord(uintptr_t device, DWORD word);
    // The fake's function for the wave-out import of that name, else nullptr.
    static void* importFor(const char* name);

private:
    slider::VolumeApi previous_;
};

// Sliderra.dll with its wave-out imports taken by the FakeWaveOut alive
// (which must outlive it) before its start-up code chooses the device.
class SliderraOnFakeWaveOut : public testsupport::PluginLibrary {
public:
    SliderraOnFakeWaveOut();
};

}  // namespace slidertest
