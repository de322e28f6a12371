/*
 * Works out what one poll has to tell the watched objects, but posts nothing and takes no lock, so
 * the caller must guard the table and the flag.
 */
#include "recyclewatch/Notifications.h"

#include "recyclewatch/BinQuantities.h"

namespace recyclewatch {

uint32_t levelCode(const RecycleWatchSettings& settings, double megabytes) {
    if (settings.notifyCritical != 0 && limitPercent(megabytes, settings.criticalLimit) > 99)
        return NOTIFY_BIN_CRITICAL;
    if (settings.notifyWarning != 0 && limitPercent(megabytes, settings.warningLimit) > 99)
        return NOTIFY_BIN_WARNING;
    return NOTIFY_BIN_FILLED;
}

PollPlan planPoll(const WatchTable& table, uint64_t itemCount, uint64_t byteTotal,
                  bool& binWasNonEmpty) {
    PollPlan plan;
    const bool nonEmpty = itemCount > 0;
    if (nonEmpty != binWasNonEmpty) {
        binWasNonEmpty = nonEmpty;
        const uint32_t code = nonEmpty ? NOTIFY_BIN_FILLED : NOTIFY_BIN_EMPTY;
        for (const WatchEntry& entry : table) plan.posts[plan.count++] = {code, entry.id};
    }
    if (nonEmpty) {
        // Two objects and a bin going from 0 to 3 items give two FILLED posts, then two level
        // codes: count is 4, and 2 at the next poll.
        const double megabytes = binMegabytes(byteTotal);
        for (const WatchEntry& entry : table)
            plan.posts[plan.count++] = {levelCode(entry.settings, megabytes), entry.id};
    }
    return plan;
}

}  // namespace recyclewatch
