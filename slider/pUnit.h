// Tesselon's directory and the sound device whose volume the slider sets.
#pragma once

#include "common/PathText.h"
#include "slider/SliderSettings.h"

#include <windows.h>
#include <mmsystem.h>
#include <objbase.h>

#include <cstdint>

namespace slider {

// The platform calls of the volume, in one table a test can replace: Wine's
// wave-out functions refuse device identifiers and it has no endpoint whose
// volume can be set, so the device search, the volume word arithmetic and
// the endpoint road can only be shown through this seam.
struct VolumeApi {
    UINT(WINAPI* getNumDevs)();
    MMRESULT(WINAPI* getDevCaps)(UINT_PTR device, LPWAVEOUTCAPSA caps, UINT size);
    MMRESULT(WINAPI* getVolume)(HWAVEOUT device, LPDWORD volume);
    MMRESULT(WINAPI* setVolume)(HWAVEOUT device, DWORD volume);
    MMRESULT(WINAPI* message)(HWAVEOUT device, UINT message, DWORD_PTR first, DWORD_PTR second);
    HRESULT(WINAPI* createInstance)
    (REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID id, void** out);
};
extern VolumeApi volumeApi;
VolumeApi SystemVolumeApi();

constexpr int32_t kNoDevice = -1;

// Read once when the library loads; empty when the registry holds no value.
// The value is read whole and ends at its first NUL; a directory longer than
// a path can be is kept cut (not whole()), and no theme file is then found.
extern common::PathText hostDirectory;

common::PathText ReadHostDirectory();
int32_t FindVolumeDevice();
// Where the system has audio endpoints (Vista and later) both act on the
// device's endpoint volume: there the wave-out volume is only this program's
// own share in the mixer. Elsewhere, or when any step towards the endpoint
// fails, on the wave-out volume word.
// 0..255 from the endpoint's scalar or the word's right channel; 0 without a
// device or when the read fails.
int32_t GetVolumeLevel(int32_t device);
void SetVolumeLevel(int32_t device, uint8_t level);

// The device whose volume the slider follows and sets, or kNoDevice.
extern int32_t volumeDevice;
// Runs the device search and keeps its answer in volumeDevice.
void ChooseVolumeDevice();
// volumeDevice, chosen once per load of the library, at the first entry
// point that needs it rather than inside DllMain: on first use the multimedia
// layer loads drivers and starts COM, which Windows rules out under the
// loader lock.
int32_t VolumeDevice();

void InitializeUnit();
void FinalizeUnit();

}  // namespace slider
