// A stand-in for one wave-out device's audio endpoint, as Vista and later
// have them: the driver messages that name it, an enumerator that knows only
// that name, the device and its endpoint volume, each counting the references
// handed out. While one is alive, the wave-out fake's waveOutMessage and
// CoCreateInstance reach it; without one they refuse, as a system without
// endpoints does.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace slidertest {

// The road a volume call is meant to take.
enum class Road { WaveOut, Endpoint };
std::ostream& operator<<(std::ostream& out, Road road);

class FakeEndpoint {
public:
    // The one step of the road that fails, if any.
    enum class Refusal {
        None,
        NoEnumerator,    // CoCreateInstance: REGDB_E_CLASSNOTREG, as on 98, 2000 and XP
        DriverMessage,   // the identifier's size: MMSYSERR_NOTSUPPORTED
        IdMessage,       // the identifier itself: MMSYSERR_NOTSUPPORTED
        AbsurdSize,      // a size of 1 MiB
        NoSize,          // a size of 0
        UnterminatedId,  // the buffer filled to its end without a NUL
        GetDevice,       // no endpoint of that name: E_NOTFOUND
        Activate,        // E_NOINTERFACE
        GetScalar,       // E_NOTIMPL
        SetScalar,       // E_NOTIMPL, as Wine's endpoint answers
    };

    static constexpr const wchar_t* kId = L"{0.0.0.00000000}.{fake}";

    explicit FakeEndpoint(uintptr_t device = 2);
    ~FakeEndpoint();
    FakeEndpoint(const FakeEndpoint&) = delete;
    FakeEndpoint& operator=(const FakeEndpoint&) = delete;

    static inline FakeEndpoint* current = nullptr;

    uintptr_t device;  // the wave-out device this endpoint belongs to
    Refusal refusal = Refusal::None;
    float scalar = 0;
    std::vector<float> scalarsSet;        // only the sets that succeeded
    int scalarReads = 0;                  // only the reads that succeeded
    std::vector<uintptr_t> devicesAsked;  // every waveOutMessage's device
    std::vector<std::wstring> idsAsked;   // every GetDevice's identifier
    int enumeratorsMade = 0;

    void clearRecords();
    // Whether the whole road to the scalar is open for a read, or for a set.
    bool openFor(bool set) const {
        return refusal == Refusal::None || refusal == (set ? Refusal::GetScalar : Refusal::SetScalar);
    }
    // References the fakes have handed out and not had back, over all three
    // objects: 0 when the caller holds none (negative when it released more).
    long referencesHeld() const;
    // The same of the endpoint alive, 0 without one.
    static long referencesHeldNow() { return current ? current->referencesHeld() : 0; }

    struct Objects;

private:
    friend HRESULT WINAPI FakeCoCreateInstance(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
    std::unique_ptr<Objects> objects_;
};

// The scalar a level's wave-out word stands for: the 0xFF00 ceiling holds.
float ScalarOfLevel(int level);

MMRESULT WINAPI FakeWaveOutMessage(HWAVEOUT device, UINT message, DWORD_PTR first, DWORD_PTR second);
HRESULT WINAPI FakeCoCreateInstance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID interfaceId,
                                    LPVOID* object);

}  // namespace slidertest
