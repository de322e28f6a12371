// The table of watched objects: at most four, live entries first, in TSInit
// order.
#pragma once

#include "recyclewatch/RecycleWatchSettings.h"

#include <cstdint>

namespace recyclewatch {

constexpr int32_t kMaxWatched = 4;

struct WatchEntry {
    int32_t id;  // HostObject.id
    RecycleWatchSettings settings;
};

struct WatchTable {
    WatchEntry entries[kMaxWatched];
    int32_t objectCount;  // entries 0 .. objectCount - 1 are live, in TSInit order
};

}  // namespace recyclewatch
