// What the watcher thread posts to "TSmain", against Wine's real bin (the
// sandboxed trash) at a check interval of one second. Each poll's end is
// marked in the window's queue, so every expectation names the poll it is
// about.
#include "tests/recyclewatch/PollMarker.h"
#include "tests/recyclewatch/WatcherFixture.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

using namespace recyclewatch;

namespace trashwatchtest {
namespace {

using Polls = std::vector<Posts>;

class Notifications : public WatcherFixture {
protected:
    void SetUp() override {
        WatcherFixture::SetUp();
        if (HasFatalFailure()) return;
        marker = std::make_unique<PollMarker>(trashwatch->module());
        ASSERT_TRUE(marker->patched()) << "the thread's pause is a wait the library imports";
    }
    void TearDown() override {
        marker.reset();  // while the library is still there
        WatcherFixture::TearDown();
    }

    // The polls that ended after the last mark, whole: what came between the
    // mark and the first poll's end may be the tail of a poll under way.
    Polls pollsSinceMark() const {
        std::vector<testsupport::PostedMessage> after;
        for (const auto& m : mainWindow->messages()) {
            if (m.message == kMark)
                after.clear();
            else
                after.push_back(m);
        }
        Polls polls = EndedPolls(after);
        if (!polls.empty()) polls.erase(polls.begin());
        return polls;
    }
    // The first n whole polls after the mark. Should they not come, the
    // wait has failed the test, and empty polls stand in for them.
    Polls waitForPollsSinceMark(size_t n) {
        const std::string what = std::to_string(n) + " whole polls after the mark";
        testsupport::WaitFor(what.c_str(), [&] { return pollsSinceMark().size() >= n; });
        Polls polls = pollsSinceMark();
        polls.resize(n);
        return polls;
    }
    // From the first poll after the mark that holds this notification on,
    // once `following` more polls have ended after it: following + 1 polls.
    Polls waitForPollWith(const testsupport::PostedMessage& post, size_t following) {
        const std::string what = "a poll posting " + std::to_string(post.wParam) + " to " +
                                 std::to_string(post.lParam) + ", and " + std::to_string(following) +
                                 " more";
        Polls from;
        testsupport::WaitFor(what.c_str(), [&] {
            const Polls polls = pollsSinceMark();
            for (size_t i = 0; i < polls.size(); ++i) {
                if (std::find(polls[i].begin(), polls[i].end(), post) == polls[i].end()) continue;
                from.assign(polls.begin() + static_cast<std::ptrdiff_t>(i), polls.end());
                return from.size() > following;
            }
            return false;
        });
        from.resize(following + 1);
        return from;
    }

    std::unique_ptr<PollMarker> marker;
};

TEST_F(Notifications, AFirstObjectWithItemsHearsFilledTwiceThenOncePerPoll) {
    trash.addMany(2);
    RecycleWatchSettings a = settingsWith(1);
    // The thread starts with the first entry point and polls at once.
    ASSERT_EQ(watch('A', a), 1);
    testsupport::WaitFor("two polls", [&] { return EndedPolls(mainWindow->messages()).size() >= 2; });
    Polls ended = EndedPolls(mainWindow->messages());
    ended.resize(std::max<size_t>(ended.size(), 2));
    EXPECT_EQ(ended[0], (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A'),
                               NotificationPost(NOTIFY_BIN_FILLED, 'A')}))
        << "the change, then the level";
    EXPECT_EQ(ended[1], (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A')})) << "the level only";
    unwatch('A');
}

TEST_F(Notifications, AnAddedObjectMakesEveryoneHearFilledAgainInTableOrder) {
    trash.addMany(3);
    RecycleWatchSettings a = settingsWith(1), b = settingsWith(1, 1, 10);
    mark();
    watch('A', a);
    waitForPollsSinceMark(1);
    ASSERT_EQ(watch('B', b), 1);
    // Wine's bin items have no size, so B's critical limit is never reached.
    const Polls polls = waitForPollWith(NotificationPost(NOTIFY_BIN_FILLED, 'B'), 1);
    EXPECT_EQ(
        polls[0],
        (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A'), NotificationPost(NOTIFY_BIN_FILLED, 'B'),
               NotificationPost(NOTIFY_BIN_FILLED, 'A'), NotificationPost(NOTIFY_BIN_FILLED, 'B')}))
        << "the new object's TSInit made the next poll a change";
    EXPECT_EQ(polls[1], (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A'),
                               NotificationPost(NOTIFY_BIN_FILLED, 'B')}));
    unwatch('A');
    unwatch('B');
}

TEST_F(Notifications, TheCommandEmptiesTheBinAndEveryObjectHearsEmptyOnceThenSilence) {
    trash.addMany(12);
    RecycleWatchSettings a = settingsWith(1), b = settingsWith(1);
    mark();
    watch('A', a);
    watch('B', b);
    waitForPollWith(NotificationPost(NOTIFY_BIN_FILLED, 'B'), 0);
    EXPECT_EQ(trashwatch->command(nullptr, nullptr), 1);
    EXPECT_EQ(trash.count(), 0) << "emptied without confirmation";
    const Polls polls = waitForPollWith(NotificationPost(NOTIFY_BIN_EMPTY, 'A'), 2);
    EXPECT_EQ(polls[0],
              (Posts{NotificationPost(NOTIFY_BIN_EMPTY, 'A'), NotificationPost(NOTIFY_BIN_EMPTY, 'B')}));
    EXPECT_EQ(polls[1], Posts{}) << "nothing while the bin stays empty";
    EXPECT_EQ(polls[2], Posts{});
    EXPECT_EQ(trashwatch->command(reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)), 1)
        << "an empty bin is no failure";
    unwatch('A');
    unwatch('B');
}

TEST_F(Notifications, AnObjectAddedToAnEmptyBinHearsNothingUntilItFills) {
    RecycleWatchSettings a = settingsWith(1);
    mark();
    watch('A', a);
    const Polls quiet = waitForPollsSinceMark(2);
    EXPECT_EQ(quiet[0], Posts{});
    EXPECT_EQ(quiet[1], Posts{});
    trash.add("late");
    EXPECT_EQ(
        waitForPollWith(NotificationPost(NOTIFY_BIN_FILLED, 'A'), 0)[0],
        (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A'), NotificationPost(NOTIFY_BIN_FILLED, 'A')}));
    unwatch('A');
}

TEST_F(Notifications, RemovedAndRefusedObjectsHearNothing) {
    trash.addMany(1);
    RecycleWatchSettings settings = settingsWith(1);
    for (int32_t id = 1; id <= 4; ++id) watch(id, settings);
    EXPECT_EQ(watch(5, settings), 0);
    unwatch(2);
    mark();
    const Posts level{NotificationPost(NOTIFY_BIN_FILLED, 1), NotificationPost(NOTIFY_BIN_FILLED, 3),
                      NotificationPost(NOTIFY_BIN_FILLED, 4)};
    const Polls polls = waitForPollsSinceMark(2);
    EXPECT_EQ(polls[0], level);
    EXPECT_EQ(polls[1], level);
    for (int32_t id : {1, 3, 4}) unwatch(id);
}

TEST_F(Notifications, WithoutAMainWindowAPollReachesNobodyAndIsNotRepeated) {
    trash.addMany(2);
    mainWindow.reset();
    RecycleWatchSettings a = settingsWith(1);
    watch('A', a);
    testsupport::WaitFor("the first poll, with nobody to tell",
                         [] { return PollMarker::Pauses() >= 1; });
    MSG stray;
    EXPECT_FALSE(
        PeekMessageA(&stray, nullptr, host::kObjectNotification, host::kObjectNotification, PM_REMOVE));
    mainWindow = std::make_unique<testsupport::HostWindow>();
    // The window may come between a poll's own look-up and its end: that
    // poll ends with nothing for the window, and the next one tells it.
    auto told = [&] {
        for (const Posts& poll : EndedPolls(mainWindow->messages()))
            if (!poll.empty()) return poll;
        return Posts{};
    };
    testsupport::WaitFor("a poll that reached the new window", [&] { return !told().empty(); });
    EXPECT_EQ(told(), (Posts{NotificationPost(NOTIFY_BIN_FILLED, 'A')}))
        << "the change to filled was announced to nobody, once";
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
    mark();
    const Polls polls = waitForPollsSinceMark(2);
    EXPECT_EQ(polls[0], Posts{});
    EXPECT_EQ(polls[1], Posts{});
    EXPECT_TRUE(sinceMark().empty());
}

}  // namespace
}  // namespace trashwatchtest
