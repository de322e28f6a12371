/*
 * Stands in for four wave-out calls, answering from static lists and recording each call for the
 * tests to inspect. Constructing a FakeWaveOut saves the slider's call table and installs these
 * functions; destroying it puts the saved table back, so lifetimes must nest. The same functions
 * can be bound by import name into a loaded DLL, whose calls then reach the same shared lists.
 */
#include "tests/slider/FakeWaveOut.h"

#include "tests/support/ImportTable.h"

#include <cstring>

namespace slidertest {

namespace {

UINT WINAPI NumDevs() {
    ++FakeWaveOut::numDevsCalls;
    return static_cast<UINT>(FakeWaveOut::support.size());
}

MMRESULT WINAPI DevCaps(UINT_PTR device, LPWAVEOUTCAPSA caps, UINT size) {
    FakeWaveOut::capsQueried.push_back(device);
    // A wrong structure size is refused like an unknown device. WAVE_MAPPER, being -1, becomes a
    // huge unsigned index and is refused too.
    if (device >= FakeWaveOut::support.size() || size != sizeof(WAVEOUTCAPSA))
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, size);
    caps->dwSupport = FakeWaveOut::support[device];
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI GetVolume(HWAVEOUT device, LPDWORD volume) {
    const auto id = reinterpret_cast<uintptr_t>(device);
    // Recorded before the checks, so failed reads count as well. A forced getResult leaves *volume
    // untouched.
    FakeWaveOut::volumeReads.push_back(id);
    if (FakeWaveOut::getResult != MMSYSERR_NOERROR) return FakeWaveOut::getResult;
    if (id >= FakeWaveOut::volumes.size()) return MMSYSERR_BADDEVICEID;
    *volume = FakeWaveOut::volumes[id];
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI SetVolume(HWAVEOUT device, DWORD volume) {
    const auto id = reinterpret_cast<uintptr_t>(device);
    FakeWaveOut::volumeWrites.emplace_back(id, volume);
    if (id >= FakeWaveOut::volumes.size()) return MMSYSERR_BADDEVICEID;
    FakeWaveOut::volumes[id] = volume;
    return MMSYSERR_NOERROR;
}

}  // namespace

// Saves the current table before the body replaces it, and gives each device a volume of 0.
FakeWaveOut::FakeWaveOut(std::vector<DWORD> supportFlags) : previous_(slider::waveOutApi) {
    support = std::move(supportFlags);
    volumes.assign(support.size(), 0);
    getResult = MMSYSERR_NOERROR;
    clearRecords();
    slider::waveOutApi = slider::WaveOutApi{NumDevs, DevCaps, GetVolume, SetVolume};
}

FakeWaveOut::~FakeWaveOut() { slider::waveOutApi = previous_; }

void FakeWaveOut::clearRecords() {
    capsQueried.clear();
    volumeReads.clear();
    volumeWrites.clear();
    numDevsCalls = 0;
}

// Negative results tell the failures apart: -1 for no write, -2 for unequal channels, -3 for a
// nonzero low byte. A word of 0x7F007F00 gives 127, while 0x8000FFFF gives -2.
int FakeWaveOut::lastLevelWritten() {
    if (volumeWrites.empty()) return -1;
    const DWORD word = volumeWrites.back().second;
    if ((word & 0xFFFF) != (word >> 16)) return -2;
    if ((word & 0xFF) != 0) return -3;
    return static_cast<int>((word >> 8) & 0xFF);
}

void* FakeWaveOut::importFor(const char* name) {
    const testsupport::ImportWrapper fakes[] = {
        testsupport::WrapImport("waveOutGetNumDevs", NumDevs),
        testsupport::WrapImport("waveOutGetDevCapsA", DevCaps),
        testsupport::WrapImport("waveOutGetVolume", GetVolume),
        testsupport::WrapImport("waveOutSetVolume", SetVolume),
    };
    const testsupport::ImportWrapper* fake = testsupport::FindImportWrapper(fakes, name);
    return fake ? fake->wrapper : nullptr;
}

namespace {

HMODULE LoadOnFakeWaveOut() {
    const std::string path = testsupport::PluginDirectory() + "\\Sliderra.dll";
    return testsupport::LoadWithImports(
        path.c_str(), [](const char* name, void*) { return FakeWaveOut::importFor(name); });
}

}  // namespace

// Passes FreeWithImports along, so the module is released by the counterpart of the loader that
// patched its imports.
SliderraOnFakeWaveOut::SliderraOnFakeWaveOut()
    : PluginLibrary(LoadOnFakeWaveOut(), &testsupport::FreeWithImports) {}

}  // namespace slidertest
