#include "slider/pUnit.h"

#include "common/HeapObject.h"
#include "common/Raii.h"
#include "slider/EndpointVolume.h"

#include <cstring>

namespace slider {

static_assert(sizeof(WAVEOUTCAPSA) == 52, "the record size the device query passes");

common::PathText hostDirectory;
int32_t volumeDevice = kNoDevice;

namespace {

constexpr char kHostKey[] = "Software\\Halvane\\Tesselon";
constexpr char kDirectoryValue[] = "Directory";

bool deviceChosen = false;

// Device identifiers stand in for handles in the volume calls.
HWAVEOUT DeviceHandle(int32_t device) {
    // Going through uint32_t zero-extends the identifier where UINT_PTR is 64 bits wide.
    return reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(static_cast<uint32_t>(device)));
}

}  // namespace

VolumeApi SystemVolumeApi() {
    return VolumeApi{waveOutGetNumDevs, waveOutGetDevCapsA, waveOutGetVolume,
                     waveOutSetVolume,  waveOutMessage,     CoCreateInstance};
}

VolumeApi volumeApi = SystemVolumeApi();

common::PathText ReadHostDirectory() {
    common::PathText directory;
    common::UniqueHKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kHostKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return directory;
    // The value is read whole, whatever its length: the directory ends at its
    // first NUL, and what follows (more strings of a multi-string value, any
    // bytes) may be far longer than a path. Only the directory itself meets
    // the path limit. The size is asked again if the value grew in between.
    common::HeapArray<char> bytes;
    DWORD size = 0;
    LONG status = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < 3 && status == ERROR_MORE_DATA; ++attempt) {
        size = 0;
        if (RegQueryValueExA(key.get(), kDirectoryValue, nullptr, nullptr, nullptr, &size) !=
                ERROR_SUCCESS ||
            !bytes.allocate(size + 1) || bytes.empty())
            return directory;
        status = RegQueryValueExA(key.get(), kDirectoryValue, nullptr, nullptr,
                                  reinterpret_cast<BYTE*>(bytes.data()), &size);
    }
    if (status != ERROR_SUCCESS) return directory;
    if (size > bytes.size()) size = static_cast<DWORD>(bytes.size());
    const void* nul = size > 0 ? std::memchr(bytes.data(), '\0', size) : nullptr;
    directory.append(std::string_view(
        bytes.data(), nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()) : size));
    return directory;
}

int32_t FindVolumeDevice() {
    const UINT count = volumeApi.getNumDevs();
    for (UINT device = 0; device < count; ++device) {
        WAVEOUTCAPSA caps{};
        if (volumeApi.getDevCaps(device, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        if (caps.dwSupport & WAVECAPS_VOLUME) return static_cast<int32_t>(device);
    }
    return kNoDevice;
}

int32_t GetVolumeLevel(int32_t device) {
    if (device == kNoDevice) return 0;
    int32_t level = 0;
    if (GetEndpointLevel(DeviceHandle(device), level)) return level;
    DWORD volume = 0;
    if (volumeApi.getVolume(DeviceHandle(device), &volume) != MMSYSERR_NOERROR) return 0;
    return static_cast<int32_t>((volume >> 16) >> 8);
}

void SetVolumeLevel(int32_t device, uint8_t level) {
    if (device == kNoDevice) return;
    if (SetEndpointLevel(DeviceHandle(device), level)) return;
    const DWORD half = static_cast<DWORD>(level) << 8;
    volumeApi.setVolume(DeviceHandle(device), (half << 16) | half);
}

void ChooseVolumeDevice() {
    deviceChosen = true;
    volumeDevice = FindVolumeDevice();
}

int32_t VolumeDevice() {
    if (!deviceChosen) ChooseVolumeDevice();
    return volumeDevice;
}

void InitializeUnit() { hostDirectory = ReadHostDirectory(); }

void FinalizeUnit() { hostDirectory.clear(); }

}  // namespace slider
