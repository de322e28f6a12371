#include "recyclewatch/Configure.h"

#include "common/Module.h"
#include "recyclewatch/PropertiesDialog.h"
#include "recyclewatch/WatchState.h"

namespace recyclewatch {

void configureObject(const host::HostObject& object, RecycleWatchSettings& settings, HWND owner) {
    prepareConfig(settings);
    if (!showPropertiesDialog(common::ThisModule(), owner, &settings)) return;
    applyConfig(object.id, settings);
}

}  // namespace recyclewatch
