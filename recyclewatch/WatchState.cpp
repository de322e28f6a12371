/*
 * Holds the one WatcherState of the process and lets it be read and changed only under stateLock.
 * The host's thread adds, removes and reconfigures objects here, while the watcher thread asks for
 * the interval and announces its polls. Each function takes the lock once for its whole step and
 * hands out copies, never references into the state.
 */
#include "recyclewatch/WatchState.h"

#include "common/Lock.h"
#include "host/HostContract.h"
#include "recyclewatch/Notifications.h"

namespace recyclewatch {

namespace {

common::CriticalSection stateLock;
WatcherState state;

// The first entry with this id; the table's size when there is none.
std::size_t findEntry(const WatchTable& table, int32_t id) {
    // Takes no lock itself: callers hold stateLock, and the index is good only until they release
    // it.
    std::size_t i = 0;
    while (i < table.size() && table[i].id != id) ++i;
    return i;
}

}  // namespace

WatcherState snapshotState() {
    common::ScopedLock lock(stateLock);
    // The copy is made before the lock's destructor runs, so it cannot mix two states.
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
    const bool accepted = state.watchTable.push_back(WatchEntry{id, settings});
    // Only the first object sets the intervals: if it brings 10 seconds and the second 30, the
    // check interval stays 10 until a configuration is applied.
    if (state.firstInitPending) {
        state.firstInitPending = false;
        state.currentCheckInterval = settings.checkInterval;
        state.currentRefreshInterval = settings.refreshInterval;
    }
    return accepted;
}

void unwatchObject(int32_t id) {
    common::ScopedLock lock(stateLock);
    // An id not in the table finds the end, where nothing is removed.
    state.watchTable.erase(findEntry(state.watchTable, id));
}

void prepareConfig(RecycleWatchSettings& settings) {
    common::ScopedLock lock(stateLock);
    // The first configuration leaves the block's own intervals alone, so the dialog shows what the
    // object was stored with.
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
    const std::size_t found = findEntry(state.watchTable, id);
    // An object that is not in the table still changes the intervals above; only its block has no
    // entry to go to.
    if (found < state.watchTable.size()) state.watchTable[found].settings = settings;
}

bool hasWatchedObjects() {
    common::ScopedLock lock(stateLock);
    return !state.watchTable.empty();
}

uint32_t checkIntervalNow() {
    common::ScopedLock lock(stateLock);
    return state.currentCheckInterval;
}

void announcePoll(uint64_t itemCount, uint64_t byteTotal, HWND host) {
    common::ScopedLock lock(stateLock);
    const PollPlan plan = planPoll(state.watchTable, itemCount, byteTotal, state.binWasNonEmpty);
    if (host == nullptr) return;
    // PostMessage queues and returns without waiting for the host's thread, so holding the lock
    // here cannot deadlock with an entry point waiting for it.
    for (int i = 0; i < plan.count; ++i)
        PostMessageA(host, host::kObjectNotification, static_cast<WPARAM>(plan.posts[i].code),
                     static_cast<LPARAM>(plan.posts[i].id));
}

}  // namespace recyclewatch
