/*
 * Edits one object's block in a fixed order, preparing it, showing the modal dialog and applying
 * it, and empties the bins on command. A cancelled dialog returns before ApplyConfig.
 */
#include "recyclewatch/Configure.h"

#include "common/Module.h"

#include "recyclewatch/PropertiesDialog.h"
#include "recyclewatch/WatchState.h"

#include <shellapi.h>

namespace recyclewatch {

void ConfigureObject(const host::HostObject& object, RecycleWatchSettings& settings, HWND owner) {
    PrepareConfig(settings);
    if (!showPropertiesDialog(common::ThisModule(), owner, &settings)) return;
    ApplyConfig(object.id, settings);
}

void EmptyRecycleBin() {
    SHEmptyRecycleBinA(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
}

}  // namespace recyclewatch
