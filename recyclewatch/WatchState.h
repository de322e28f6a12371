// The process-wide state every part of the watcher shares: the table of
// watched objects, the intervals in force and the one-shot flags. Tesselon's
// thread changes it through the entry points while the watcher thread reads
// it, so every access goes through the functions below, under one lock that
// is never held while the bin is measured or the thread pauses.
#pragma once

#include "recyclewatch/RecycleWatchSettings.h"
#include "recyclewatch/WatchTable.h"

#include <windows.h>

#include <cstdint>

namespace recyclewatch {

struct WatcherState {
    uint32_t currentCheckInterval = 4;
    uint32_t currentRefreshInterval = 16;
    bool firstInitPending = true;
    bool firstConfigPending = true;
    WatchTable watchTable{};
    bool binWasNonEmpty = false;  // the bin state last announced to the objects
};

// A copy taken under the lock, for tests and for readers that need one view.
WatcherState snapshotState();
// Back to the state at load; for tests that link the modules directly.
void resetState();

RecycleWatchSettings defaultSettings();
// TSInit: false when the table is full (the object is then not watched).
bool watchObject(int32_t id, const RecycleWatchSettings& settings);
// TSUninit: removes the first entry with this id, keeping the others' order.
void unwatchObject(int32_t id);

// TSConfig before its dialog: every configuration but the process's first
// shows the intervals in force, written into the object's own block.
void prepareConfig(RecycleWatchSettings& settings);
// TSConfig after OK: the intervals now hold for every object, and the first
// entry with this id takes the whole block.
void applyConfig(int32_t id, const RecycleWatchSettings& settings);

bool hasWatchedObjects();
uint32_t checkIntervalNow();

// Decides a poll's notifications on the table as it is now and posts them
// to the host window (none when it is null), all under the lock, so that no
// notification can leave for an object after its TSUninit has returned.
void announcePoll(uint64_t itemCount, uint64_t byteTotal, HWND host);

}  // namespace recyclewatch
