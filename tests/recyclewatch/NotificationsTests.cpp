// The watch table's rules and the choice of notifications per poll, on the
// plug-in's modules linked into the test, where the table can be read
// directly and bin sizes can be anything (Wine's bin items have none).
#include "recyclewatch/Notifications.h"
#include "recyclewatch/WatchState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recyclewatch;

namespace {

constexpr uint64_t kMiB = 1ull << 20;

RecycleWatchSettings Limits(uint32_t notifyCritical, uint32_t criticalLimit, uint32_t notifyWarning = 0,
                            uint32_t warningLimit = 0) {
    RecycleWatchSettings settings{};
    settings.checkInterval = 4;
    settings.refreshInterval = 16;
    settings.notifyCritical = notifyCritical;
    settings.criticalLimit = criticalLimit;
    settings.notifyWarning = notifyWarning;
    settings.warningLimit = warningLimit;
    return settings;
}

class Table : public ::testing::Test {
protected:
    void SetUp() override { resetState(); }
    void TearDown() override { resetState(); }
    static std::vector<int32_t> ids() {
        const WatchTable table = snapshotState().watchTable;
        std::vector<int32_t> ids;
        for (const WatchEntry& entry : table) ids.push_back(entry.id);
        return ids;
    }
    // A poll that found items, with no host window to post to.
    static void setBinAnnouncedNonEmpty() { announcePoll(1, 0, nullptr); }
};

TEST_F(Table, FourObjectsFillItAndAFifthIsRefusedButStillResetsTheAnnouncedState) {
    for (int32_t id = 1; id <= 4; ++id) EXPECT_TRUE(watchObject(id, Limits(0, 0)));
    setBinAnnouncedNonEmpty();
    ASSERT_TRUE(snapshotState().binWasNonEmpty);
    EXPECT_FALSE(watchObject(5, Limits(1, 1)));
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(snapshotState().binWasNonEmpty);
}

TEST_F(Table, RemovalKeepsTheOrderOfTheOthersWithTheirSettings) {
    watchObject(10, Limits(1, 10));
    watchObject(20, Limits(1, 20));
    watchObject(30, Limits(1, 30));
    unwatchObject(20);
    EXPECT_EQ(ids(), (std::vector<int32_t>{10, 30}));
    EXPECT_EQ(snapshotState().watchTable[1].settings.criticalLimit, 30u);

    unwatchObject(99);  // not in the table
    EXPECT_EQ(ids(), (std::vector<int32_t>{10, 30}));
    unwatchObject(30);  // the last live entry
    EXPECT_EQ(ids(), (std::vector<int32_t>{10}));
    unwatchObject(30);
    EXPECT_EQ(ids(), (std::vector<int32_t>{10}));
}

TEST_F(Table, ADuplicateIdMakesTwoEntriesAndOneRemovalTakesTheFirst) {
    watchObject(7, Limits(1, 100));
    watchObject(7, Limits(1, 200));
    EXPECT_EQ(ids(), (std::vector<int32_t>{7, 7}));
    unwatchObject(7);
    EXPECT_EQ(ids(), (std::vector<int32_t>{7}));
    EXPECT_EQ(snapshotState().watchTable[0].settings.criticalLimit, 200u);
}

TEST_F(Table, TheFirstObjectOfTheProcessSetsTheIntervalsForNewObjects) {
    RecycleWatchSettings first = Limits(1, 5, 1, 6);
    first.checkInterval = 30;
    first.refreshInterval = 60;
    watchObject(1, first);
    RecycleWatchSettings second = first;
    second.checkInterval = 2;
    second.refreshInterval = 3;
    watchObject(2, second);
    const RecycleWatchSettings fresh = defaultSettings();
    EXPECT_EQ(fresh.checkInterval, 30u);
    EXPECT_EQ(fresh.refreshInterval, 60u);
    EXPECT_EQ(fresh.notifyCritical, 0u);
    EXPECT_EQ(fresh.notifyWarning, 0u);
    EXPECT_EQ(fresh.criticalLimit, 0u);
    EXPECT_EQ(fresh.warningLimit, 0u);
}

TEST_F(Table, DefaultsBeforeAnyObjectAreFourAndSixteenSeconds) {
    const RecycleWatchSettings fresh = defaultSettings();
    EXPECT_EQ(fresh.checkInterval, 4u);
    EXPECT_EQ(fresh.refreshInterval, 16u);
}

TEST_F(Table, OnlyTheFirstConfigurationShowsTheBlocksOwnIntervals) {
    RecycleWatchSettings block = Limits(1, 5);
    block.checkInterval = 77;
    block.refreshInterval = 88;
    prepareConfig(block);
    EXPECT_EQ(block.checkInterval, 77u);
    EXPECT_EQ(block.refreshInterval, 88u);
    prepareConfig(block);
    EXPECT_EQ(block.checkInterval, 4u);
    EXPECT_EQ(block.refreshInterval, 16u);
    EXPECT_EQ(block.criticalLimit, 5u) << "the other words stay";
}

TEST_F(Table, AppliedSettingsReplaceOnlyTheirEntryWhileIntervalsChangeForAll) {
    for (int32_t id = 1; id <= 4; ++id) watchObject(id, Limits(1, id));
    RecycleWatchSettings edited = Limits(0, 500, 1, 42);
    edited.checkInterval = 9;
    edited.refreshInterval = 11;
    applyConfig(3, edited);  // table index 2
    const WatcherState state = snapshotState();
    EXPECT_EQ(state.currentCheckInterval, 9u);
    EXPECT_EQ(state.currentRefreshInterval, 11u);
    EXPECT_EQ(state.watchTable[2].settings.criticalLimit, 500u);
    EXPECT_EQ(state.watchTable[2].settings.warningLimit, 42u);
    for (int i : {0, 1, 3}) EXPECT_EQ(state.watchTable[i].settings.criticalLimit, i + 1u);

    edited.checkInterval = 12;
    applyConfig(99, edited);  // configured but not watched
    EXPECT_EQ(snapshotState().currentCheckInterval, 12u);
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(LevelRule, CriticalBeforeWarningBeforeFilledAndALimitOfZeroIsNone) {
    struct Case {
        const char* name;
        RecycleWatchSettings settings;
        double megabytes;
        uint32_t code;
    };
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

WatchTable TableOf(std::initializer_list<std::pair<int32_t, RecycleWatchSettings>> entries) {
    WatchTable table{};
    for (const auto& entry : entries) table.push_back(WatchEntry{entry.first, entry.second});
    return table;
}

std::vector<Notification> PostsOf(const PollPlan& plan) {
    return std::vector<Notification>(plan.posts, plan.posts + plan.count);
}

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

TEST(PollPlanning, ItemsWithoutSizeStillMakeTheBinNonEmpty) {
    const WatchTable table = TableOf({{1, Limits(1, 10)}});
    bool announced = true;
    EXPECT_EQ(PostsOf(planPoll(table, 3, 0, announced)),
              (std::vector<Notification>{{NOTIFY_BIN_FILLED, 1}}));
}

TEST(PollPlanning, AChangeWithNoObjectsIsRecordedAndPostsNothing) {
    const WatchTable table{};
    bool announced = false;
    EXPECT_TRUE(PostsOf(planPoll(table, 2, 0, announced)).empty());
    EXPECT_TRUE(announced);
}

}  // namespace
