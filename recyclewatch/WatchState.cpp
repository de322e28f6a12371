#include "recyclewatch/WatchState.h"

#include "common/Lock.h"
#include "host/HostContract.h"
#include "recyclewatch/Notifications.h"

namespace recyclewatch {

namespace {

common::CriticalSection stateLock;
WatcherState state;

int32_t findEntry(const WatchTable& table, int32_t id) {
    for (int32_t i = 0; i < table.objectCount; ++i)
        if (table.entries[i].id == id) return i;
    return -1;
}

}  // namespace

WatcherState snapshotState() {
    common::ScopedLock lock(stateLock);
    return state;
}

void resetState() {
    common::ScopedLock lock(stateLock);
    state = WatcherState{};
}

RecycleWatchSettings defaultSettings() {
    common::ScopedLock lock(stateLock);
    RecycleWatchSettings settings{};
    settings.checkInterval = state.currentCheckInterval;
    settings.refreshInterval = state.currentRefreshInterval;
    return settings;
}

bool watchObject(int32_t id, const RecycleWatchSettings& settings) {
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
    if (state.firstInitPending) {
        state.firstInitPending = false;
        state.currentCheckInterval = settings.checkInterval;
        state.currentRefreshInterval = settings.refreshInterval;
    }
    return accepted;
}

void unwatchObject(int32_t id) {
    common::ScopedLock lock(stateLock);
    WatchTable& table = state.watchTable;
    const int32_t found = findEntry(table, id);
    if (found < 0) return;
    for (int32_t i = found + 1; i < table.objectCount; ++i) table.entries[i - 1] = table.entries[i];
    --table.objectCount;
}

void prepareConfig(RecycleWatchSettings& settings) {
    common::ScopedLock lock(stateLock);
    if (state.firstConfigPending) {
        state.firstConfigPending = false;
        return;
    }
    settings.checkInterval = state.currentCheckInterval;
    settings.refreshInterval = state.currentRefreshInterval;
}

void applyConfig(int32_t id, const RecycleWatchSettings& settings) {
    common::ScopedLock lock(stateLock);
    state.currentCheckInterval = settings.checkInterval;
    state.currentRefreshInterval = settings.refreshInterval;
    const int32_t found = findEntry(state.watchTable, id);
    if (found >= 0) state.watchTable.entries[found].settings = settings;
}

bool hasWatchedObjects() {
    common::ScopedLock lock(stateLock);
    return state.watchTable.objectCount > 0;
}

uint32_t checkIntervalNow() {
    common::ScopedLock lock(stateLock);
    return state.currentCheckInterval;
}

void announcePoll(uint64_t itemCount, uint64_t byteTotal, HWND host) {
    common::ScopedLock lock(stateLock);
    const PollPlan plan = planPoll(state.watchTable, itemCount, byteTotal, state.binWasNonEmpty);
    if (host == nullptr) return;
    for (int i = 0; i < plan.count; ++i)
        PostMessageA(host, host::kObjectNotification, static_cast<WPARAM>(plan.posts[i].code),
                     static_cast<LPARAM>(plan.posts[i].id));
}

}  // namespace recyclewatch
