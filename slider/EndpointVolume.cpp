#include "slider/EndpointVolume.h"

#include "common/Raii.h"
#include "slider/pUnit.h"

#include <endpointvolume.h>
#include <mmdeviceapi.h>

namespace slider {

namespace {

// The driver messages that give a wave-out device's endpoint identifier; the
// system answers them itself from Vista on (the toolchain's headers lack them).
constexpr UINT kQueryEndpointIdSize = DRV_RESERVED + 18;
constexpr UINT kQueryEndpointId = DRV_RESERVED + 17;

// Identifiers are about 55 characters; a size beyond this is taken as absurd.
constexpr ULONG_PTR kEndpointIdChars = 512;

// The 0xFF00 ceiling of the wave-out word: level 255 is 65280 of 65535.
constexpr float kFullScale = 65535.0f;

bool ReadEndpointId(HWAVEOUT device, WCHAR (&id)[kEndpointIdChars]) {
    // Some winmm builds write a whole pointer-sized word here, others a ULONG
    // as documented; zeroed first, the value reads right either way.
    ULONG_PTR bytes = 0;
    if (volumeApi.message(device, kQueryEndpointIdSize, reinterpret_cast<DWORD_PTR>(&bytes), 0) !=
        MMSYSERR_NOERROR)
        return false;
    if (bytes < sizeof(WCHAR) || bytes > sizeof id) return false;
    id[bytes / sizeof(WCHAR) - 1] = L'\0';
    if (volumeApi.message(device, kQueryEndpointId, reinterpret_cast<DWORD_PTR>(id), bytes) !=
        MMSYSERR_NOERROR)
        return false;
    return id[bytes / sizeof(WCHAR) - 1] == L'\0';
}

enum class Use { Read, Write };

// One trip to the device's endpoint volume: reads its scalar into scalar or
// sets it from there. The enumerator comes first: where there are no
// endpoints its class is not registered, and the driver message then never
// reaches an older driver that does not know it. Every reference is let go,
// in reverse order, before COM is left as it was found.
bool UseEndpointVolume(HWAVEOUT device, Use use, float& scalar) {
    const common::ComApartment apartment;
    if (!apartment.usable()) return false;
    common::ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(volumeApi.createInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                        __uuidof(IMMDeviceEnumerator), enumerator.putVoid())) ||
        !enumerator)
        return false;
    WCHAR id[kEndpointIdChars];
    if (!ReadEndpointId(device, id)) return false;
    common::ComPtr<IMMDevice> endpoint;
    if (FAILED(enumerator->GetDevice(id, endpoint.put())) || !endpoint) return false;
    common::ComPtr<IAudioEndpointVolume> volume;
    if (FAILED(endpoint->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_INPROC_SERVER, nullptr,
                                  volume.putVoid())) ||
        !volume)
        return false;
    return SUCCEEDED(use == Use::Read ? volume->GetMasterVolumeLevelScalar(&scalar)
                                      : volume->SetMasterVolumeLevelScalar(scalar, nullptr));
}

}  // namespace

bool GetEndpointLevel(HWAVEOUT device, int32_t& level) {
    float scalar = 0;
    if (!UseEndpointVolume(device, Use::Read, scalar)) return false;
    // Written so that a NaN reads as silence.
    if (!(scalar > 0)) scalar = 0;
    if (scalar > 1) scalar = 1;
    // Never negative here, so a half added and cut off rounds to nearest
    // whatever rounding mode the host left the processor in.
    const float word = scalar * kFullScale + 0.5f;
    level = static_cast<int32_t>(word) >> 8;
    return true;
}

bool SetEndpointLevel(HWAVEOUT device, uint8_t level) {
    float scalar = static_cast<float>(level * 256) / kFullScale;
    return UseEndpointVolume(device, Use::Write, scalar);
}

}  // namespace slider
