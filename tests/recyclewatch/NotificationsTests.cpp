// The choice of notifications per poll, on the plug-in's module linked into
// the test, where bin sizes can be anything (Wine's bin items have none).
#include "recyclewatch/Notifications.h"
#include "tests/recyclewatch/SettingsLimits.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recyclewatch;

namespace {

using trashwatchtest::Limits;

// Bin sizes go into planPoll in bytes, while the limits and levelCode work in megabytes: 12 * kMiB
// is 12582912 bytes, which counts as 12 against a limit of 10.
constexpr uint64_t kMiB = 1ull << 20;

// A level needs its flag set, a nonzero limit and a size that reaches the limit. With limits 10
// and 5, a size of 12 is critical if both flags are set, but only a warning if the critical flag
// is clear.
TEST(LevelRule, CriticalBeforeWarningBeforeFilledAndALimitOfZeroIsNone) {
    struct Case {
        const char* name;
        RecycleWatchSettings settings;
        double megabytes;
        uint32_t code;
    };
    // Limits takes the critical flag and limit, then the warning flag and limit. The pair 10 and
    // 9.99 pins the comparison as inclusive, and the 1e6 rows show that a zero limit is skipped
    // rather than reached by any size.
    const Case cases[] = {
        {"no flags", Limits(0, 10, 0, 5), 50, NOTIFY_BIN_FILLED},
        {"above the critical limit", Limits(1, 10), 12, NOTIFY_BIN_CRITICAL},
        {"exactly at the critical limit", Limits(1, 10), 10, NOTIFY_BIN_CRITICAL},
        {"just below the critical limit", Limits(1, 10), 9.99, NOTIFY_BIN_FILLED},
        {"above both, both flags", Limits(1, 10, 1, 5), 12, NOTIFY_BIN_CRITICAL},
        {"above both, warning flag only", Limits(0, 10, 1, 5), 12, NOTIFY_BIN_WARNING},
        {"below critical, above warning", Limits(1, 10, 1, 5), 7, NOTIFY_BIN_WARNING},
        {"critical limit 0 with its flag", Limits(1, 0), 1e6, NOTIFY_BIN_FILLED},
        {"warning limit 0 with its flag", Limits(0, 0, 1, 0), 1e6, NOTIFY_BIN_FILLED},
        {"any nonzero word is a set flag", Limits(0xFFFFFFFF, 1, 7, 1), 1, NOTIFY_BIN_CRITICAL},
        {"flag set, limit not reached", Limits(1, 100, 1, 100), 0, NOTIFY_BIN_FILLED},
    };
    for (const auto& c : cases) EXPECT_EQ(levelCode(c.settings, c.megabytes), c.code) << c.name;
}

// Entries are appended in the order given, and that order is the table order the expected posts
// follow.
WatchTable TableOf(std::initializer_list<std::pair<int32_t, RecycleWatchSettings>> entries) {
    WatchTable table{};
    for (const auto& entry : entries) table.push_back(WatchEntry{entry.first, entry.second});
    return table;
}

// Only the first count elements of posts belong to the plan. They are copied out, so the result
// outlives the temporary plan passed in.
std::vector<Notification> PostsOf(const PollPlan& plan) {
    return std::vector<Notification>(plan.posts, plan.posts + plan.count);
}

// The three polls share one announced flag, which planPoll reads and updates, so their order
// matters. It starts false, and five items therefore give two change posts and then two levels.
TEST(PollPlanning, ChangesGoToEveryObjectBeforeTheLevelsInTableOrder) {
    const WatchTable table = TableOf({{'A', Limits(0, 0)}, {'B', Limits(1, 10)}});
    bool announced = false;
    EXPECT_EQ(PostsOf(planPoll(table, 5, 12 * kMiB, announced)),
              (std::vector<Notification>{{NOTIFY_BIN_FILLED, 'A'},
                                         {NOTIFY_BIN_FILLED, 'B'},
                                         {NOTIFY_BIN_FILLED, 'A'},
                                         {NOTIFY_BIN_CRITICAL, 'B'}}));
    EXPECT_TRUE(announced);
    EXPECT_EQ(PostsOf(planPoll(table, 5, 12 * kMiB, announced)),
              (std::vector<Notification>{{NOTIFY_BIN_FILLED, 'A'}, {NOTIFY_BIN_CRITICAL, 'B'}}))
        << "an unchanged bin posts the levels only";

    // Emptying is a change too, but an empty bin has no levels, so two objects get two posts
    // instead of four.
    EXPECT_EQ(PostsOf(planPoll(table, 0, 0, announced)),
              (std::vector<Notification>{{NOTIFY_BIN_EMPTY, 'A'}, {NOTIFY_BIN_EMPTY, 'B'}}));
    EXPECT_FALSE(announced);
    EXPECT_TRUE(PostsOf(planPoll(table, 0, 0, announced)).empty()) << "silence while empty";
}

TEST(PollPlanning, AFirstObjectWithItemsHearsFilledTwice) {
    const WatchTable table = TableOf({{42, Limits(0, 0)}});
    bool announced = false;
    EXPECT_EQ(PostsOf(planPoll(table, 1, 0, announced)),
              (std::vector<Notification>{{NOTIFY_BIN_FILLED, 42}, {NOTIFY_BIN_FILLED, 42}}));
}

// The item count decides whether the bin is filled, and the size only picks the level. The flag
// starts true, so the single post is the level: 0 MB stays below the limit of 10.
TEST(PollPlanning, ItemsWithoutSizeStillMakeTheBinNonEmpty) {
    const WatchTable table = TableOf({{1, Limits(1, 10)}});
    bool announced = true;
    EXPECT_EQ(PostsOf(planPoll(table, 3, 0, announced)),
              (std::vector<Notification>{{NOTIFY_BIN_FILLED, 1}}));
}

// The flag moves even though nobody was told, so a later poll of a still filled bin with this flag
// would post levels only.
TEST(PollPlanning, AChangeWithNoObjectsIsRecordedAndPostsNothing) {
    const WatchTable table{};
    bool announced = false;
    EXPECT_TRUE(PostsOf(planPoll(table, 2, 0, announced)).empty());
    EXPECT_TRUE(announced);
}

}  // namespace
