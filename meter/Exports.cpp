// Meterra's entry points: thin trampolines into the named modules, each behind
// an exception barrier, each answering 1 as the contract asks.
#include "common/Barrier.h"
#include "host/HostContract.h"
#include "meter/ConfigDialog.h"
#include "meter/MeterSettings.h"
#include "meter/MeterTable.h"

namespace {

constexpr char kDescription[] = "Halvane CPU, Memory, and Battery Meter Plugin.";
constexpr int32_t kDone = 1;

meter::MeterSettings* asSettings(void* block) { return static_cast<meter::MeterSettings*>(block); }

}  // namespace

extern "C" {

int32_t WINAPI TSGetPluginInfo(int32_t* blockSize, const char** description, int32_t* kind) {
    return common::Guarded(kDone, [&] {
        if (blockSize) *blockSize = sizeof(meter::MeterSettings);
        if (description) *description = kDescription;
        if (kind) *kind = host::kKindDrawn;
        return kDone;
    });
}

int32_t WINAPI TSDefault(void*, void* block) {
    return common::Guarded(kDone, [&] {
        if (block) meter::writeDefaults(*asSettings(block));
        return kDone;
    });
}

int32_t WINAPI TSGetObjectSize(host::HostObject* object, void* block) {
    return common::Guarded(kDone, [&] {
        if (object && block) {
            object->width = asSettings(block)->width;
            object->height = asSettings(block)->height;
        }
        return kDone;
    });
}

int32_t WINAPI TSInit(host::HostObject* object, void* block) {
    return common::Guarded(kDone, [&] {
        if (object && block) meter::initObject(*object, *asSettings(block));
        return kDone;
    });
}

int32_t WINAPI TSUninit(host::HostObject* object, void* block) {
    return common::Guarded(kDone, [&] {
        if (object && block) meter::uninitObject(*object, *asSettings(block));
        return kDone;
    });
}

int32_t WINAPI TSDrawMsg(host::HostObject* object, void* block) {
    return common::Guarded(kDone, [&] {
        if (object && block) meter::drawObject(*object, *asSettings(block));
        return kDone;
    });
}

// Returns when the dialog closes, by OK or Cancel alike; the host's messages
// (and the poll timer) keep being dispatched meanwhile.
int32_t WINAPI TSConfig(host::HostObject*, void* block, HWND owner) {
    return common::Guarded(kDone, [&] {
        if (block) meter::runConfigDialog(*asSettings(block), owner);
        return kDone;
    });
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    return common::Guarded(TRUE, [&] {
        if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
            // Unloaded by FreeLibrary while meters were still live: the timer
            // would otherwise call into freed code.
            meter::stopPollTimer();
        }
        return TRUE;
    });
}
