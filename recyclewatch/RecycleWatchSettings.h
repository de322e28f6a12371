// The settings block Tesselon stores for every watcher object.
#pragma once

#include <cstddef>
#include <cstdint>

namespace recyclewatch {

struct RecycleWatchSettings {
    uint32_t checkInterval;    // seconds between two measurements of the bin
    uint32_t refreshInterval;  // seconds; carried along, nothing is timed by it
    uint32_t notifyCritical;   // any nonzero value means set
    uint32_t notifyWarning;
    uint32_t criticalLimit;  // megabytes of 2^20 bytes; 0 means no limit
    uint32_t warningLimit;
};
static_assert(sizeof(RecycleWatchSettings) == 24, "RecycleWatchSettings is six 32-bit words");
static_assert(offsetof(RecycleWatchSettings, refreshInterval) == 4, "layout");
static_assert(offsetof(RecycleWatchSettings, notifyCritical) == 8, "layout");
static_assert(offsetof(RecycleWatchSettings, notifyWarning) == 12, "layout");
static_assert(offsetof(RecycleWatchSettings, criticalLimit) == 16, "layout");
static_assert(offsetof(RecycleWatchSettings, warningLimit) == 20, "layout");

}  // namespace recyclewatch
