#include "tests/slider/FakeEndpoint.h"

#include "common/ExportedFunction.h"

#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include <cwchar>

namespace slidertest {

namespace {

constexpr UINT kIdSizeMessage = DRV_RESERVED + 18;
constexpr UINT kIdMessage = DRV_RESERVED + 17;

// COM refuses calls on a thread that has not joined an apartment; so does
// this fake, where the system can tell (CoGetApartmentType, Windows 7 on).
bool ThreadHasCom() {
    using GetApartmentType = HRESULT(WINAPI*)(APTTYPE*, APTTYPEQUALIFIER*);
    static const auto get =
        common::ExportedFunction<GetApartmentType>(GetModuleHandleA("ole32.dll"), "CoGetApartmentType");
    if (!get) return true;
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    return get(&type, &qualifier) != CO_E_NOTINITIALIZED;
}

bool Refuses(FakeEndpoint::Refusal refusal) {
    return FakeEndpoint::current && FakeEndpoint::current->refusal == refusal;
}

}  // namespace

// Named, not anonymous: FakeEndpoint::Objects holds them.
namespace fakecom {

// IUnknown over one interface, counting references from 1 (the fake's own).
template <typename Interface>
class Counted : public Interface {
public:
    long references = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (id != __uuidof(IUnknown) && id != __uuidof(Interface)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
};

class FakeVolume : public Counted<IAudioEndpointVolume> {
public:
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(FLOAT level, LPCGUID context) override {
        if (Refuses(FakeEndpoint::Refusal::SetScalar)) return E_NOTIMPL;
        if (!(level >= 0 && level <= 1) || context) return E_INVALIDARG;
        FakeEndpoint::current->scalar = level;
        FakeEndpoint::current->scalarsSet.push_back(level);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(FLOAT* level) override {
        if (Refuses(FakeEndpoint::Refusal::GetScalar)) return E_NOTIMPL;
        if (!level) return E_POINTER;
        *level = FakeEndpoint::current->scalar;
        ++FakeEndpoint::current->scalarReads;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(FLOAT, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, FLOAT, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, FLOAT, LPCGUID) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, FLOAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMute(WINBOOL, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMute(WINBOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(FLOAT*, FLOAT*, FLOAT*) override { return E_NOTIMPL; }
};

class FakeDevice : public Counted<IMMDevice> {
public:
    explicit FakeDevice(FakeVolume& volume) : volume_(volume) {}

    HRESULT STDMETHODCALLTYPE Activate(REFIID id, DWORD, PROPVARIANT*, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (id != __uuidof(IAudioEndpointVolume) || Refuses(FakeEndpoint::Refusal::Activate))
            return E_NOINTERFACE;
        volume_.AddRef();
        *object = static_cast<IAudioEndpointVolume*>(&volume_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetState(DWORD*) override { return E_NOTIMPL; }

private:
    FakeVolume& volume_;
};

class FakeEnumerator : public Counted<IMMDeviceEnumerator> {
public:
    explicit FakeEnumerator(FakeDevice& device) : device_(device) {}

    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR id, IMMDevice** device) override {
        if (!device) return E_POINTER;
        *device = nullptr;
        FakeEndpoint::current->idsAsked.push_back(id ? id : L"(null)");
        if (!id || std::wcscmp(id, FakeEndpoint::kId) != 0 || Refuses(FakeEndpoint::Refusal::GetDevice))
            return E_NOTFOUND;
        device_.AddRef();
        *device = &device_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow, ERole, IMMDevice**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient*) override {
        return E_NOTIMPL;
    }

private:
    FakeDevice& device_;
};

}  // namespace fakecom

struct FakeEndpoint::Objects {
    fakecom::FakeVolume volume;
    fakecom::FakeDevice device{volume};
    fakecom::FakeEnumerator enumerator{device};
};

std::ostream& operator<<(std::ostream& out, Road road) {
    return out << (road == Road::Endpoint ? "Endpoint" : "WaveOut");
}

FakeEndpoint::FakeEndpoint(uintptr_t deviceWithEndpoint)
    : device(deviceWithEndpoint), objects_(std::make_unique<Objects>()) {
    current = this;
}

FakeEndpoint::~FakeEndpoint() { current = nullptr; }

void FakeEndpoint::clearRecords() {
    scalarsSet.clear();
    scalarReads = 0;
    devicesAsked.clear();
    idsAsked.clear();
    enumeratorsMade = 0;
}

long FakeEndpoint::referencesHeld() const {
    return objects_->volume.references + objects_->device.references + objects_->enumerator.references -
           3;
}

float ScalarOfLevel(int level) {
    // Stored, so that the 32-bit build's wider x87 registers round the
    // quotient to a float here as they do where the DLL passes it on.
    volatile float scalar = static_cast<float>(level * 256) / 65535.0f;
    return scalar;
}

MMRESULT WINAPI FakeWaveOutMessage(HWAVEOUT device, UINT message, DWORD_PTR first, DWORD_PTR second) {
    FakeEndpoint* endpoint = FakeEndpoint::current;
    if (!endpoint || (message != kIdSizeMessage && message != kIdMessage)) return MMSYSERR_NOTSUPPORTED;
    const auto id = reinterpret_cast<uintptr_t>(device);
    endpoint->devicesAsked.push_back(id);
    if (id != endpoint->device) return MMSYSERR_BADDEVICEID;
    const ULONG bytes = static_cast<ULONG>((std::wcslen(FakeEndpoint::kId) + 1) * sizeof(wchar_t));
    if (message == kIdSizeMessage) {
        if (Refuses(FakeEndpoint::Refusal::DriverMessage)) return MMSYSERR_NOTSUPPORTED;
        ULONG answer = bytes;
        if (Refuses(FakeEndpoint::Refusal::AbsurdSize)) answer = 1 << 20;
        if (Refuses(FakeEndpoint::Refusal::NoSize)) answer = 0;
        *reinterpret_cast<ULONG*>(first) = answer;  // a ULONG, as Windows writes it
        return MMSYSERR_NOERROR;
    }
    if (Refuses(FakeEndpoint::Refusal::IdMessage)) return MMSYSERR_NOTSUPPORTED;
    if (second < bytes) return MMSYSERR_MOREDATA;
    auto* buffer = reinterpret_cast<wchar_t*>(first);
    if (Refuses(FakeEndpoint::Refusal::UnterminatedId)) {
        for (size_t i = 0; i < second / sizeof(wchar_t); ++i) buffer[i] = L'x';
        return MMSYSERR_NOERROR;
    }
    std::wmemcpy(buffer, FakeEndpoint::kId, bytes / sizeof(wchar_t));
    return MMSYSERR_NOERROR;
}

HRESULT WINAPI FakeCoCreateInstance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID interfaceId,
                                    LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    FakeEndpoint* endpoint = FakeEndpoint::current;
    if (!endpoint || type != __uuidof(MMDeviceEnumerator) ||
        Refuses(FakeEndpoint::Refusal::NoEnumerator))
        return REGDB_E_CLASSNOTREG;
    if (!ThreadHasCom()) return CO_E_NOTINITIALIZED;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    ++endpoint->enumeratorsMade;
    return endpoint->objects_->enumerator.QueryInterface(interfaceId, object);
}

}  // namespace slidertest
