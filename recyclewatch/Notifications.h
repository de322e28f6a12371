// The notification codes and the rules that choose them for one poll.
#pragma once

#include "recyclewatch/RecycleWatchSettings.h"
#include "recyclewatch/WatchTable.h"

#include <cstdint>

namespace recyclewatch {

enum : uint32_t {
    NOTIFY_BIN_EMPTY = 8750393,
    NOTIFY_BIN_FILLED = 8750394,
    NOTIFY_BIN_CRITICAL = 8750395,
    NOTIFY_BIN_WARNING = 8750396,
};

struct Notification {
    uint32_t code;
    int32_t id;
    bool operator==(const Notification& other) const { return code == other.code && id == other.id; }
};

// At most one change and one level notification per object and poll.
struct PollPlan {
    Notification posts[2 * kMaxWatched];
    int count = 0;
};

// The level code for one object: critical before warning before filled.
uint32_t levelCode(const RecycleWatchSettings& settings, double megabytes);

// A poll's notifications in posting order: the state change to every object
// in table order, then, while the bin holds items, each object's level code.
// Records the announced state in binWasNonEmpty.
PollPlan planPoll(const WatchTable& table, uint64_t itemCount, uint64_t byteTotal, bool& binWasNonEmpty);

}  // namespace recyclewatch
