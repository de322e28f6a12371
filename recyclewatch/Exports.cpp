// Trashwatch's entry points: thin trampolines into the named modules, each
// behind an exception barrier. The first one starts the watcher thread.
#include "common/Barrier.h"
#include "host/HostContract.h"
#include "recyclewatch/Configure.h"
#include "recyclewatch/EmptyBin.h"
#include "recyclewatch/RecycleWatchSettings.h"
#include "recyclewatch/WatchState.h"
#include "recyclewatch/Watcher.h"

#include <commctrl.h>

#include <utility>

using recyclewatch::RecycleWatchSettings;

namespace {

constexpr char kDescription[] =
    "ALPHA VERSION PLUGIN. USE AT YOUR OWN RISK.\n\n"
    "A simple TS plugin to notify when the recycle bin content has changed. Message 8750393 is "
    "sent whenever the recycle bin is emptied. Message 8750394 is sent whenever the recycle bin "
    "is filled. If you make use of the bin overflow options, message 8750395 is sent whenever "
    "the bin overflows and message 8750396 is sent whenever the bin receeds back below the "
    "overflow level. These 4 messages must be the only messages specified in order for the "
    "plugin to work properly.\n\n"
    "You may also configure the object referencing this plugin with a class of \"custom\" and "
    "then set the class's configuration parameter 1 to \"empty\". Then, when you click on the "
    "object the bin will be emptied.";
// sizeof counts the terminator of the joined literals, so an edit that changes the text's length
// stops the build until 719 and the message are changed with it.
static_assert(sizeof kDescription == 719, "718 characters and the terminator");

constexpr int32_t kDone = 1;
constexpr int32_t kRefused = 0;

// The host passes the block as untyped memory. The cast relies on that memory having the size
// TSGetPluginInfo reports.
RecycleWatchSettings* asSettings(void* block) { return static_cast<RecycleWatchSettings*>(block); }

// Every entry point starts the watcher thread, once, after its own work and
// outside the loader lock; a load that reaches no entry point starts none.
template <typename Body>
int32_t entry(int32_t onFailure, Body&& body) {
    // The body runs first and its result is kept, so TSInit has put its object in the table before
    // a thread started here makes its first poll.
    const int32_t result = common::Guarded(onFailure, std::forward<Body>(body));
    // This second barrier keeps the start apart from the answer: if no thread can be made, the
    // host still gets the body's result, and the next entry point tries again.
    common::Guarded(0, [] {
        recyclewatch::startWatcher();
        return 0;
    });
    return result;
}

}  // namespace

extern "C" {

int32_t WINAPI TSGetPluginInfo(int32_t* blockSize, const char** description, int32_t* kind) {
    return entry(kDone, [&] {
        // Each out pointer may be null and is then skipped. The description is static storage of
        // the library, valid only while it stays loaded.
        if (blockSize) *blockSize = sizeof(RecycleWatchSettings);
        if (description) *description = kDescription;
        if (kind) *kind = host::kKindCommand;
        return kDone;
    });
}

int32_t WINAPI TSDefault(void*, void* block) {
    return entry(kDone, [&] {
        // Overwrites the whole block: both intervals in force (4 and 16 until an object or a
        // dialog changes them) and zero in the other fields.
        if (block) *asSettings(block) = recyclewatch::defaultSettings();
        return kDone;
    });
}

int32_t WINAPI TSInit(host::HostObject* object, void* block) {
    return entry(kRefused, [&] {
        if (!object || !block) return kRefused;
        // Refused when all four places of the table are taken.
        return recyclewatch::watchObject(object->id, *asSettings(block)) ? kDone : kRefused;
    });
}

int32_t WINAPI TSUninit(host::HostObject* object, void*) {
    return entry(kDone, [&] {
        if (object) recyclewatch::unwatchObject(object->id);
        return kDone;
    });
}

int32_t WINAPI TSConfig(host::HostObject* object, void* block, HWND owner) {
    return entry(kDone, [&] {
        if (object && block) recyclewatch::configureObject(*object, *asSettings(block), owner);
        return kDone;
    });
}

int32_t WINAPI TSCommand(void*, void*) {
    return entry(kDone, [] {
        recyclewatch::emptyRecycleBin();
        return kDone;
    });
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    return common::Guarded(TRUE, [&] {
        if (reason == DLL_PROCESS_ATTACH) {
            // Registers the up-down class, without which the properties dialog's spin controls
            // could not be created.
            INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS};
            InitCommonControlsEx(&controls);
        } else if (reason == DLL_PROCESS_DETACH) {
            // A null value means FreeLibrary or a failed load, where the thread may still run and
            // must be stopped. Otherwise the process is ending and its other threads are already
            // gone.
            if (reserved == nullptr)
                recyclewatch::stopWatcher();
            else
                recyclewatch::abandonWatcher();  // the process is ending
        }
        return TRUE;
    });
}
