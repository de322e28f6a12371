// Random 24-byte blocks through every entry point while the watcher thread
// polls without pausing and objects come and go: no crash, no write outside
// a block, and never a notification for an object after its TSUninit
// returned.
#include "tests/recyclewatch/WatcherFixture.h"
#include "tests/recyclewatch/WatcherTraffic.h"
#include "tests/support/Fuzz.h"

#include <algorithm>
#include <set>
#include <string>

using namespace std::chrono_literals;
using namespace recyclewatch;

namespace trashwatchtest {
namespace {

class WatcherFuzz : public WatcherFixture {};

static_assert(kRemoved == kMark, "a removal mark also marks the record for sinceMark");
constexpr UINT kQuarter = WM_APP + 0x79;
constexpr UINT kDrained = WM_APP + 0x7A;

TEST_F(WatcherFuzz, RandomBlocksAgainstPollsWithoutPause) {
    const uint32_t seed = testsupport::FuzzSeed(20261216);
    std::mt19937 random(seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (TS_FUZZ_SEED)");
    trash.addMany(3);

    // The first object of the process sets the check interval: 0, no pause.
    // The dialog keeps it there on OK.
    RecycleWatchSettings anchor = settingsWith(0);
    ASSERT_EQ(watch(1, anchor), 1);

    TrafficHooks hooks;
    hooks.call = [](const char* what, int32_t, const std::function<int32_t()>& entry) {
        const int32_t result = entry();
        if (std::string(what) != "TSInit") {
            EXPECT_EQ(result, 1) << what;
        }
        return result;
    };
    hooks.note = [](const char*, int64_t) {};
    hooks.pump = [] { testsupport::DispatchQueued(); };
    hooks.dialogOpens = hooks.dialogClosed = [] {};
    // Every step at the bin changes it; one in twelve dialog steps opens it.
    const TrafficPlan plan{8, 1, 0, 12, {"0"}};

    // With an object and items in the bin, every poll at the interval of 0
    // posts: each quarter of the rounds waits for one, so the thread is seen
    // polling throughout the calls, however fast or slow they go.
    int quarter = 0;
    auto pollSeen = [&] {
        trash.add("quarter" + std::to_string(quarter));
        PostMessageA(mainWindow->handle(), kQuarter, 0, quarter);
        testsupport::WaitFor("a poll's notification since the quarter began", [&] {
            bool begun = false;
            for (const auto& m : mainWindow->messages()) {
                if (m.message == kQuarter && m.lParam == quarter) begun = true;
                if (begun && m.message == host::kObjectNotification) return true;
            }
            return false;
        });
        ++quarter;
    };

    const int rounds = testsupport::ScaledCount(3000);
    int removals = 0, dialogs = 0;
    {
        WatcherTraffic traffic(*trashwatch, mainWindow->handle(), trash, random, plan, hooks);
        for (int round = 0; round < rounds; ++round) {
            if (round % std::max(rounds / 4, 1) == 0) pollSeen();
            traffic.step();
        }
        pollSeen();
        traffic.unwatchAll();
        removals = traffic.removals();
        dialogs = traffic.dialogs();
    }  // every block's guards checked here
    // Whatever the thread posted before the last TSUninit returned is queued
    // before this.
    PostMessageA(mainWindow->handle(), kDrained, 0, 0);
    testsupport::WaitFor("the queue up to the last TSUninit", [&] {
        return !mainWindow->messages().empty() && mainWindow->messages().back().message == kDrained;
    });
    std::set<int32_t> removed;
    const long notifications = CheckNotifications(*mainWindow, removed);
    std::printf("%d rounds, %d removals, %d dialogs, %ld notifications\n", rounds, removals, dialogs,
                notifications);

    // Still working: a fresh object on a bin with items hears "filled" twice.
    unwatch(1);
    trash.clear();
    trash.add("after");
    RecycleWatchSettings fresh = settingsWith(1);
    mark();
    ASSERT_EQ(watch(7, fresh), 1);
    EXPECT_EQ(waitSinceMark(2),
              (Posts{NotificationPost(NOTIFY_BIN_FILLED, 7), NotificationPost(NOTIFY_BIN_FILLED, 7)}));
    unwatch(7);
}

}  // namespace
}  // namespace trashwatchtest
