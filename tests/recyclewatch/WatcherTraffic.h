// The random traffic that both the fuzz test and the soak send to one loaded
// Trashwatch while its thread polls: objects come and go with random blocks
// and records (now and then one the table does not know), the defaults and
// the description are asked for, the bin fills and is emptied by hand or by
// the command, Tesselon's blocks change under the plug-in, the properties
// dialog is answered, and the host's queue is pumped. What differs between
// the two is how a call is made and recorded, and how often the rare steps
// come.
#pragma once

#include "recyclewatch/RecycleWatchSettings.h"
#include "tests/recyclewatch/TrashFolder.h"
#include "tests/support/Fuzz.h"
#include "tests/support/HostWindow.h"
#include "tests/support/PluginLibrary.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace trashwatchtest {

// Posted after a TSUninit returned, with the object's id: a notification for
// that id behind it is a fault.
constexpr UINT kRemoved = WM_APP + 0x77;

struct TrafficPlan {
    unsigned commandOneIn;  // of the steps at the bin, one in this many runs TSCommand
    unsigned itemOneIn;     // of the others, one in this many puts an item into the bin
    int mostItems;          // a bin this full is emptied by hand instead (0: no limit)
    unsigned dialogOneIn;   // of the dialog steps, one in this many opens the dialog
    // The check intervals the dialog's user types, one chosen each time.
    std::vector<std::string> checkIntervals;
};

struct TrafficHooks {
    // Makes one entry-point call and returns its result; the soak logs and times it.
    std::function<int32_t(const char* what, int32_t id, const std::function<int32_t()>& entry)> call;
    // Something done that is not a call, for the soak's log.
    std::function<void(const char* what, int64_t detail)> note;
    // The pump step: dispatches what is queued (and may read the notifications).
    std::function<void()> pump;
    // Around the properties dialog (the soak injects no failure into it).
    std::function<void()> dialogOpens, dialogClosed;
};

class WatcherTraffic {
public:
    WatcherTraffic(testsupport::PluginLibrary& trashwatch, HWND hostWindow, TrashFolder& trash,
                   std::mt19937& random, TrafficPlan plan, TrafficHooks hooks);
    ~WatcherTraffic();  // every block's guards checked
    WatcherTraffic(const WatcherTraffic&) = delete;
    WatcherTraffic& operator=(const WatcherTraffic&) = delete;

    // One random step.
    void step();
    // TSInit over a block of the caller's own, not checked for guards.
    void watch(recyclewatch::RecycleWatchSettings& settings);
    // The user opens the properties dialog of a live or unknown object, sets
    // a check interval from the plan and a limit, and answers.
    void configure();
    // TSUninit of every live object.
    void unwatchAll();
    // The bin's items as the traffic begins.
    void binHolds(int items) { itemsInBin_ = items; }

    int removals() const { return removals_; }
    int dialogs() const { return dialogs_; }

private:
    unsigned below(unsigned n) { return n ? static_cast<unsigned>(random_() % n) : 0; }
    bool chance(unsigned oneIn) { return below(oneIn) == 0; }
    std::unique_ptr<testsupport::GuardedBlock> newBlock();
    void retire(std::unique_ptr<testsupport::GuardedBlock> block);
    void unwatch(int32_t id);
    void binStep();

    testsupport::PluginLibrary& trashwatch_;
    HWND host_;
    TrashFolder& trash_;
    std::mt19937& random_;
    TrafficPlan plan_;
    TrafficHooks hooks_;
    // Blocks whose call is over stay a while: the plug-in may hold none, but
    // a late write into one shows in its guard.
    std::deque<std::unique_ptr<testsupport::GuardedBlock>> spare_;
    // Accepted by TSInit and not yet ended, with the block Tesselon keeps for it.
    std::map<int32_t, std::unique_ptr<testsupport::GuardedBlock>> live_;
    int32_t nextId_ = 100;
    long items_ = 0;  // names never come back: the shell may still read an old one
    int itemsInBin_ = 0;
    int removals_ = 0;
    int dialogs_ = 0;
};

// Checks the notifications recorded since the last call against the removal
// marks among them: a known code, and none for an object after its TSUninit
// returned. Clears the record; returns how many notifications it held.
long CheckNotifications(testsupport::HostWindow& window, std::set<int32_t>& removed);

}  // namespace trashwatchtest
