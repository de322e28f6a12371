/*
 * Holds one state block behind one lock and offers it only as whole operations: callers get copies
 * or plain values, so no reference outlives the lock. The intervals in force come from the first
 * object watched, then from each configuration applied, and go back out through DefaultSettings,
 * PrepareConfig and CheckIntervalNow. Polls are announced under the same lock that guards table
 * changes, so a poll sees the table before or after a change, not halfway through one.
 */
#include "recyclewatch/WatchState.h"

#include "common/Lock.h"
#include "host/HostContract.h"
#include "recyclewatch/Notifications.h"

namespace recyclewatch {

namespace {

common::CriticalSection stateLock;
WatcherState state;

// The caller must hold stateLock. With duplicate ids the lowest index wins.
int32_t FindEntry(const WatchTable& table, int32_t id) {
    for (int32_t i = 0; i < table.objectCount; ++i)
        if (table.entries[i].id == id) return i;
    return -1;
}

}  // namespace

WatcherState SnapshotState() {
    common::ScopedLock lock(stateLock);
    return state;
}

void ResetState() {
    common::ScopedLock lock(stateLock);
    state = WatcherState{};
}

RecycleWatchSettings DefaultSettings() {
    common::ScopedLock lock(stateLock);
    RecycleWatchSettings settings{};
    settings.checkInterval = state.currentCheckInterval;
    settings.refreshInterval = state.currentRefreshInterval;
    return settings;
}

bool WatchObject(int32_t id, const RecycleWatchSettings& settings) {
    common::ScopedLock lock(stateLock);
    // Even a refused object makes the next poll of a non-empty bin announce
    // "filled" to everyone again.
    state.binWasNonEmpty = false;
    WatchTable& table = state.watchTable;
    const bool accepted = table.objectCount < kMaxWatched;
    if (accepted) {
        table.entries[table.objectCount] = WatchEntry{id, settings};
        ++table.objectCount;
    }
    // Later objects keep their own intervals in their entries without changing the ones in force.
    if (state.firstInitPending) {
        state.firstInitPending = false;
        state.currentCheckInterval = settings.checkInterval;
        state.currentRefreshInterval = settings.refreshInterval;
    }
    return accepted;
}

void UnwatchObject(int32_t id) {
    common::ScopedLock lock(stateLock);
    WatchTable& table = state.watchTable;
    const int32_t found = FindEntry(table, id);
    if (found < 0) return;
    // Removing index 1 of 4 copies 2 to 1 and 3 to 2; the stale copy at 3 then lies beyond the
    // count.
    for (int32_t i = found + 1; i < table.objectCount; ++i) table.entries[i - 1] = table.entries[i];
    --table.objectCount;
}

void PrepareConfig(RecycleWatchSettings& settings) {
    common::ScopedLock lock(stateLock);
    if (state.firstConfigPending) {
        // Cleared before the dialog's outcome is known, so a cancelled first configuration uses it
        // up too.
        state.firstConfigPending = false;
        return;
    }
    settings.checkInterval = state.currentCheckInterval;
    settings.refreshInterval = state.currentRefreshInterval;
}

void ApplyConfig(int32_t id, const RecycleWatchSettings& settings) {
    common::ScopedLock lock(stateLock);
    // Set before the lookup: an object the full table refused still changes the intervals for
    // everyone.
    state.currentCheckInterval = settings.checkInterval;
    state.currentRefreshInterval = settings.refreshInterval;
    const int32_t found = FindEntry(state.watchTable, id);
    if (found >= 0) state.watchTable.entries[found].settings = settings;
}

bool HasWatchedObjects() {
    common::ScopedLock lock(stateLock);
    return state.watchTable.objectCount > 0;
}

uint32_t CheckIntervalNow() {
    common::ScopedLock lock(stateLock);
    return state.currentCheckInterval;
}

void AnnouncePoll(uint64_t itemCount, uint64_t byteTotal, HWND host) {
    common::ScopedLock lock(stateLock);
    const PollPlan plan = PlanPoll(state.watchTable, itemCount, byteTotal, state.binWasNonEmpty);
    if (host == nullptr) return;
    for (int i = 0; i < plan.count; ++i)
        PostMessageA(host, host::kObjectNotification, static_cast<WPARAM>(plan.posts[i].code),
                     static_cast<LPARAM>(plan.posts[i].id));
}

}  // namespace recyclewatch
