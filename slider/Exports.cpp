// Sliderra's entry points: thin trampolines into the named modules, each
// behind an exception barrier, each answering -1 (all bits set) as the
// contract asks of this plug-in.
#include "common/Barrier.h"
#include "host/HostContract.h"
#include "slider/Config.h"
#include "slider/DragHook.h"
#include "slider/SliderDraw.h"
#include "slider/SliderSettings.h"
#include "slider/Slots.h"
#include "slider/SourceDcs.h"
#include "slider/pUnit.h"

namespace {

constexpr char kDescription[] = "Sliderra By Quenby";
constexpr int32_t kDone = -1;

slider::SliderSettings* AsSettings(void* block) { return static_cast<slider::SliderSettings*>(block); }

}  // namespace

extern "C" {

int32_t WINAPI TSGetPluginInfo(int32_t* blockSize, const char** description, int32_t* kind) {
    return common::Guarded(kDone, [&] {
        if (blockSize) *blockSize = sizeof(slider::SliderSettings);
        if (description) *description = kDescription;
        if (kind) *kind = host::kKindDrawn;
        return kDone;
    });
}

int32_t WINAPI TSDefault(void*, void* block) {
    return common::Guarded(kDone, [&] {
        if (block) slider::WriteDefaults(*AsSettings(block));
        return kDone;
    });
}

int32_t WINAPI TSGetObjectSize(host::HostObject* object, void* block) {
    return common::Guarded(kDone, [&] {
        if (object && block) {
            object->width = AsSettings(block)->width;
            object->height = AsSettings(block)->height;
        }
        return kDone;
    });
}

int32_t WINAPI TSInit(host::HostObject* object, void* block) {
    return common::Guarded(kDone, [&] {
        if (object && block) slider::InitObject(*object, *AsSettings(block));
        return kDone;
    });
}

int32_t WINAPI TSUninit(host::HostObject*, void* block) {
    return common::Guarded(kDone, [&] {
        if (block) slider::UninitObject(*AsSettings(block));
        return kDone;
    });
}

int32_t WINAPI TSDrawMsg(host::HostObject* object, void* block) {
    return common::Guarded(kDone, [&] {
        if (object && block) slider::DrawObject(*object, *AsSettings(block));
        return kDone;
    });
}

// Returns once the form has closed, after "Set" and "Cancel" alike.
int32_t WINAPI TSConfig(host::HostObject* object, void* block, HWND owner) {
    return common::Guarded(kDone, [&] {
        if (object && block) slider::RunConfiguration(*object, *AsSettings(block), owner);
        return kDone;
    });
}

}  // extern "C"

// Library start and exit. The device search waits for the first entry point
// that needs it (see VolumeDevice).
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    return common::Guarded(TRUE, [&] {
        if (reason == DLL_PROCESS_ATTACH) {
            slider::InitializeUnit();
            slider::InstallMouseHook();
        } else if (reason == DLL_PROCESS_DETACH) {
            slider::RemoveMouseHook();
            slider::ReleaseDrawingDc();
            slider::FinalizeUnit();
        }
        return TRUE;
    });
}
