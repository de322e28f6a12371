// Settings with the poll intervals of a new object and the given levels.
#pragma once

#include "recyclewatch/RecycleWatchSettings.h"

#include <cstdint>

namespace trashwatchtest {

inline recyclewatch::RecycleWatchSettings Limits(uint32_t notifyCritical, uint32_t criticalLimit,
                                                 uint32_t notifyWarning = 0, uint32_t warningLimit = 0) {
    recyclewatch::RecycleWatchSettings settings{};
    settings.checkInterval = 4;
    settings.refreshInterval = 16;
    settings.notifyCritical = notifyCritical;
    settings.criticalLimit = criticalLimit;
    settings.notifyWarning = notifyWarning;
    settings.warningLimit = warningLimit;
    return settings;
}

}  // namespace trashwatchtest
