// The watch table's rules, on the plug-in's module linked into the test,
// where the table can be read directly.
#include "recyclewatch/WatchState.h"
#include "tests/recyclewatch/SettingsLimits.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recyclewatch;

namespace {

using trashwatchtest::Limits;

// The watch state is global to the module and outlives a test, so it is reset on both sides of
// each one.
class Table : public ::testing::Test {
protected:
    void SetUp() override { resetState(); }
    void TearDown() override { resetState(); }
    static std::vector<int32_t> ids() {
        // Reads a snapshot, so the ids returned are those of one moment, in table order and with
        // duplicates kept.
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
    // Without this precondition the last check would also pass if the flag had never been set.
    ASSERT_TRUE(snapshotState().binWasNonEmpty);
    // A refusal leaves the four entries alone but still clears binWasNonEmpty, just as a
    // successful call would.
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
    // Object 30 moved from index 2 to index 1, and its limit of 30 shows that the settings moved
    // along with the id.
    EXPECT_EQ(snapshotState().watchTable[1].settings.criticalLimit, 30u);

    unwatchObject(99);  // not in the table
    EXPECT_EQ(ids(), (std::vector<int32_t>{10, 30}));
    unwatchObject(30);  // the last live entry
    EXPECT_EQ(ids(), (std::vector<int32_t>{10}));
    // The second removal of 30 finds nothing; a slot left behind the live entries must not count
    // as a match.
    unwatchObject(30);
    EXPECT_EQ(ids(), (std::vector<int32_t>{10}));
}

TEST_F(Table, ADuplicateIdMakesTwoEntriesAndOneRemovalTakesTheFirst) {
    // The limits 100 and 200 mark the two entries. The 200 that is left shows that the earlier one
    // was removed.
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
    // The second object's 2 and 3 must not replace the 30 and 60 that the first one set.
    second.checkInterval = 2;
    second.refreshInterval = 3;
    watchObject(2, second);
    const RecycleWatchSettings fresh = defaultSettings();
    EXPECT_EQ(fresh.checkInterval, 30u);
    EXPECT_EQ(fresh.refreshInterval, 60u);
    // Only the intervals carry over: flags and limits start at 0 although both objects had them
    // set.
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
    // The first call after a reset leaves 77 and 88 alone. The second writes the intervals in
    // force, which are still the defaults 4 and 16 because no object has been watched or
    // configured.
    prepareConfig(block);
    EXPECT_EQ(block.checkInterval, 77u);
    EXPECT_EQ(block.refreshInterval, 88u);
    prepareConfig(block);
    EXPECT_EQ(block.checkInterval, 4u);
    EXPECT_EQ(block.refreshInterval, 16u);
    EXPECT_EQ(block.criticalLimit, 5u) << "the other words stay";
}

TEST_F(Table, AppliedSettingsReplaceOnlyTheirEntryWhileIntervalsChangeForAll) {
    // Each critical limit equals its id, so the entry at index i holds i + 1 and an edit to the
    // wrong entry would show.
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
    // An id outside the table still changes the intervals, but no entry is added for it.
    applyConfig(99, edited);  // configured but not watched
    EXPECT_EQ(snapshotState().currentCheckInterval, 12u);
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace
