// What the watcher thread posts to "TSmain", against Wine's real bin (the
// sandboxed trash) at a check interval of one second.
#include "tests/recyclewatch/WatcherFixture.h"

using namespace std::chrono_literals;
using namespace recyclewatch;

namespace trashtest {
namespace {

// The tests register objects with the running plug-in and compare the posts that reach the main
// window with a full expected sequence, order included. A poll that finds the bin's state changed
// first posts that change to each object, then a level to each object while the bin holds items.
// The tests call mark() to leave earlier posts out of the comparison, so its place between the
// steps decides which poll is being judged.
class Notifications : public WatcherFixture {};

TEST_F(Notifications, AFirstObjectWithItemsHearsFilledTwiceThenOncePerPoll) {
    trash.addMany(2);
    RecycleWatchSettings a = settingsWith(1);
    mark();
    ASSERT_EQ(watch('A', a), 1);
    EXPECT_EQ(waitSinceMark(2), (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A'),
                                       NotificationPost(NOTIFY_BIN_FILLED, 'A')}));
    mark();
    const DWORD start = GetTickCount();
    EXPECT_EQ(waitSinceMark(1), (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A')}));
    // The pause began before this clock was read, so the bound lies below the full 1000 ms.
    EXPECT_GE(GetTickCount() - start, 700u) << "the next poll comes after the one-second pause";
    unwatch('A');
}

TEST_F(Notifications, AnAddedObjectMakesEveryoneHearFilledAgainInTableOrder) {
    trash.addMany(3);
    RecycleWatchSettings a = settingsWith(1), b = settingsWith(1, 1, 10);
    watch('A', a);
    // Waiting out A's first poll, change plus level, keeps those two posts from mixing with the
    // ones B's arrival causes.
    waitSinceMark(2);
    ASSERT_EQ(watch('B', b), 1);
    mark();
    // Wine's bin items have no size, so B's critical limit is never reached.
    EXPECT_EQ(
        waitSinceMark(4),
        (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A'), NotificationPost(NOTIFY_BIN_FILLED, 'B'),
               NotificationPost(NOTIFY_BIN_FILLED, 'A'), NotificationPost(NOTIFY_BIN_FILLED, 'B')}));
    mark();
    EXPECT_EQ(waitSinceMark(2), (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A'),
                                       NotificationPost(NOTIFY_BIN_FILLED, 'B')}));
    unwatch('A');
    unwatch('B');
}

TEST_F(Notifications, TheCommandEmptiesTheBinAndEveryObjectHearsEmptyOnceThenSilence) {
    trash.addMany(12);
    RecycleWatchSettings a = settingsWith(1), b = settingsWith(1);
    watch('A', a);
    watch('B', b);
    waitSinceMark(4);
    EXPECT_EQ(trashwatch->command(nullptr, nullptr), 1);
    EXPECT_EQ(trash.count(), 0) << "emptied without confirmation";
    mark();
    EXPECT_EQ(waitSinceMark(2),
              (Posts{NotificationPost(NOTIFY_BIN_EMPTY, 'A'), NotificationPost(NOTIFY_BIN_EMPTY, 'B')}));
    mark();
    // At a one-second interval, 2500 ms spans at least two further polls.
    testsupport::PumpMessages(2500ms);
    EXPECT_TRUE(sinceMark().empty()) << "nothing while the bin stays empty";
    // Neither argument is a readable address, so a command that read through them would fault
    // here.
    EXPECT_EQ(trashwatch->command(reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)), 1)
        << "an empty bin is no failure";
    unwatch('A');
    unwatch('B');
}

TEST_F(Notifications, AnObjectAddedToAnEmptyBinHearsNothingUntilItFills) {
    RecycleWatchSettings a = settingsWith(1);
    mark();
    watch('A', a);
    testsupport::PumpMessages(1500ms);
    EXPECT_TRUE(sinceMark().empty());
    trash.add("late");
    EXPECT_EQ(waitSinceMark(2), (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A'),
                                       NotificationPost(NOTIFY_BIN_FILLED, 'A')}));
    unwatch('A');
}

// Four objects fill the table, so the fifth is refused with 0. Removing 2 leaves 1, 3, 4 in their
// old order, and the six posts are one change and one level for each of them.
TEST_F(Notifications, RemovedAndRefusedObjectsHearNothing) {
    trash.addMany(1);
    RecycleWatchSettings settings = settingsWith(1);
    for (int32_t id = 1; id <= 4; ++id) watch(id, settings);
    EXPECT_EQ(watch(5, settings), 0);
    unwatch(2);
    mark();
    EXPECT_EQ(waitSinceMark(6),
              (Posts{NotificationPost(NOTIFY_BIN_FILLED, 1), NotificationPost(NOTIFY_BIN_FILLED, 3),
                     NotificationPost(NOTIFY_BIN_FILLED, 4), NotificationPost(NOTIFY_BIN_FILLED, 1),
                     NotificationPost(NOTIFY_BIN_FILLED, 3), NotificationPost(NOTIFY_BIN_FILLED, 4)}));
    for (int32_t id : {1, 3, 4}) unwatch(id);
}

TEST_F(Notifications, WithoutAMainWindowAPollReachesNobodyAndIsNotRepeated) {
    trash.addMany(2);
    mainWindow.reset();
    RecycleWatchSettings a = settingsWith(1);
    watch('A', a);
    // Shorter than the one-second pause, so the new window exists before the second poll.
    testsupport::PumpMessages(500ms);  // the first poll, with nobody to tell
    MSG stray;
    // A null window handle makes the peek cover thread messages as well as every window of this
    // thread.
    EXPECT_FALSE(
        PeekMessageA(&stray, nullptr, host::kObjectNotification, host::kObjectNotification, PM_REMOVE));
    mainWindow = std::make_unique<testsupport::HostWindow>();
    mark();
    EXPECT_EQ(waitSinceMark(1), (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A')}));
    // A change post would arrive together with the level, while the next poll is still most of a
    // second away, so a count of 1 rules out a repeated announcement.
    testsupport::PumpMessages(200ms);
    EXPECT_EQ(sinceMark().size(), 1u) << "the change to filled was announced to nobody, once";
    unwatch('A');
}

TEST_F(Notifications, WithNoObjectsNothingIsPosted) {
    trash.addMany(2);
    int32_t size, kind;
    const char* text;
    trashwatch->getPluginInfo(&size, &text, &kind);
    RecycleWatchSettings a = settingsWith(1);
    watch('A', a);
    unwatch('A');
    // Marking after the removal leaves out whatever A was sent while it was still in the table.
    mark();
    testsupport::PumpMessages(2500ms);
    EXPECT_TRUE(sinceMark().empty());
}

}  // namespace
}  // namespace trashtest
