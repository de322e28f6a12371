// The table of watched objects.
#pragma once

#include "common/FixedList.h"
#include "recyclewatch/RecycleWatchSettings.h"

#include <cstdint>

namespace recyclewatch {

constexpr int32_t kMaxWatched = 4;

struct WatchEntry {
    int32_t id;  // HostObject.id
    RecycleWatchSettings settings;
};

// Live entries in TSInit order, with no gaps: a fifth object is refused, and
// a removal moves the later entries down, keeping their order.
using WatchTable = common::FixedList<WatchEntry, kMaxWatched>;

}  // namespace recyclewatch
