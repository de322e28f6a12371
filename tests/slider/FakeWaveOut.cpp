/*
 * Four local functions imitate the wave-out calls, answering from the static tables of FakeWaveOut
 * and recording what they were asked. The constructor puts them into slider::volumeApi and the
 * destructor puts the former table back, while importFor offers the same functions to a loaded DLL
 * by import name. The query methods then compare the records with the road expectedRoad names, so
 * a call that took the other road shows up as kWrongRoad. All tables and records are static, so a
 * newly constructed object resets those of the one before.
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

// The query is recorded before it is checked, so refused ones count too. WAVE_MAPPER, converted to
// unsigned, lies past the end of the table and is refused like any unknown device.
MMRESULT WINAPI DevCaps(UINT_PTR device, LPWAVEOUTCAPSA caps, UINT size) {
    FakeWaveOut::capsQueried.push_back(device);
    if (device >= FakeWaveOut::support.size() || size != sizeof(WAVEOUTCAPSA))
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, size);
    caps->dwSupport = FakeWaveOut::support[device];
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI GetVolume(HWAVEOUT device, LPDWORD volume) {
    const auto id = reinterpret_cast<uintptr_t>(device);
    FakeWaveOut::volumeReads.push_back(id);
    // A forced failure comes before the range check and leaves the caller's volume word untouched.
    if (FakeWaveOut::getResult != MMSYSERR_NOERROR) return FakeWaveOut::getResult;
    if (id >= FakeWaveOut::volumes.size()) return MMSYSERR_BADDEVICEID;
    *volume = FakeWaveOut::volumes[id];
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI SetVolume(HWAVEOUT device, DWORD volume) {
    const auto id = reinterpret_cast<uintptr_t>(device);
    // Recorded ahead of the range check: lastLevelWritten and lastDeviceSet also see a write that
    // was refused.
    FakeWaveOut::volumeWrites.emplace_back(id, volume);
    if (id >= FakeWaveOut::volumes.size()) return MMSYSERR_BADDEVICEID;
    FakeWaveOut::volumes[id] = volume;
    return MMSYSERR_NOERROR;
}

}  // namespace

// previous_ takes the table before it is replaced, so nested fakes must end in reverse order of
// their making.
FakeWaveOut::FakeWaveOut(std::vector<DWORD> supportFlags) : previous_(slider::volumeApi) {
    support = std::move(supportFlags);
    volumes.assign(support.size(), 0);
    getResult = MMSYSERR_NOERROR;
    clearRecords();
    slider::volumeApi = slider::VolumeApi{
        NumDevs, DevCaps, GetVolume, SetVolume, FakeWaveOutMessage, FakeCoCreateInstance};
}

FakeWaveOut::~FakeWaveOut() { slider::volumeApi = previous_; }

void FakeWaveOut::clearRecords() {
    capsQueried.clear();
    volumeReads.clear();
    volumeWrites.clear();
    numDevsCalls = 0;
    if (FakeEndpoint::current) FakeEndpoint::current->clearRecords();
}

int FakeWaveOut::lastLevelWritten() {
    if (volumeWrites.empty()) return -1;
    const DWORD word = volumeWrites.back().second;
    // 0x80008000 gives level 128; 0x80007F00 has unequal halves and gives -2; 0x80FF80FF has low
    // bits set and gives -3.
    if ((word & 0xFFFF) != (word >> 16)) return -2;
    if ((word & 0xFF) != 0) return -3;
    return static_cast<int>((word >> 8) & 0xFF);
}

Road FakeWaveOut::expectedRoad(bool set) {
    const FakeEndpoint* endpoint = FakeEndpoint::current;
    // The direction matters: with Refusal::SetScalar a read is still expected at the endpoint, but
    // a set at wave-out.
    return endpoint && endpoint->openFor(set) ? Road::Endpoint : Road::WaveOut;
}

int FakeWaveOut::lastLevelSet() {
    const FakeEndpoint* endpoint = FakeEndpoint::current;
    const bool scalarsSet = endpoint && !endpoint->scalarsSet.empty();
    if (expectedRoad(true) == Road::WaveOut) return scalarsSet ? kWrongRoad : lastLevelWritten();
    if (!volumeWrites.empty()) return kWrongRoad;
    if (!scalarsSet) return -1;
    // The match is exact float equality, so a scalar even slightly off a level's value ends as -4.
    for (int level = 0; level <= 255; ++level)
        if (ScalarOfLevel(level) == endpoint->scalarsSet.back()) return level;
    return -4;
}

uintptr_t FakeWaveOut::lastDeviceSet() {
    const FakeEndpoint* endpoint = FakeEndpoint::current;
    if (expectedRoad(true) == Road::Endpoint)
        return endpoint->devicesAsked.empty() ? UINTPTR_MAX : endpoint->devicesAsked.back();
    return volumeWrites.empty() ? UINTPTR_MAX : volumeWrites.back().first;
}

std::vector<uintptr_t> FakeWaveOut::levelReads() {
    const FakeEndpoint* endpoint = FakeEndpoint::current;
    const size_t endpointReads = endpoint ? static_cast<size_t>(endpoint->scalarReads) : 0;
    std::vector<uintptr_t> reads;
    const auto wrong = static_cast<uintptr_t>(kWrongRoad);
    if (expectedRoad(false) == Road::Endpoint) {
        reads.assign(endpointReads, endpoint->device);
        // Wrong-road reads go at the end, whatever their real order, because the endpoint keeps
        // only a count.
        reads.insert(reads.end(), volumeReads.size(), wrong);
    } else {
        reads = volumeReads;
        reads.insert(reads.end(), endpointReads, wrong);
    }
    return reads;
}

void FakeWaveOut::setVolumeWord(uintptr_t device, DWORD word) {
    volumes.at(device) = word;
    FakeEndpoint* endpoint = FakeEndpoint::current;
    // Only the high word, the right channel, reaches the scalar: 0x80000000 gives 32768 / 65535,
    // about 0.5.
    if (endpoint && endpoint->device == device)
        endpoint->scalar = static_cast<float>(word >> 16) / 65535.0f;
}

void* FakeWaveOut::importFor(const char* name) {
    const testsupport::ImportWrapper fakes[] = {
        testsupport::WrapImport("waveOutGetNumDevs", NumDevs),
        testsupport::WrapImport("waveOutGetDevCapsA", DevCaps),
        testsupport::WrapImport("waveOutGetVolume", GetVolume),
        testsupport::WrapImport("waveOutSetVolume", SetVolume),
        testsupport::WrapImport("waveOutMessage", FakeWaveOutMessage),
        testsupport::WrapImport("CoCreateInstance", FakeCoCreateInstance),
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

SliderraOnFakeWaveOut::SliderraOnFakeWaveOut()
    : PluginLibrary(LoadOnFakeWaveOut(), &testsupport::FreeWithImports) {}

}  // namespace slidertest
