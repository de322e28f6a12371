// The watched table changed from the host thread while the watcher thread
// polls with no pause between polls: every answer of TSInit is the one the
// table's state asks for, every notification carries a known code and a
// watched id, the thread never stalls, and it falls silent with the table.
#include "tests/robustness/WatcherHarness.h"
#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace robustness {
namespace {

constexpr UINT kMark = WM_APP + 0x51;

size_t NotificationsAfterMark(const testsupport::HostWindow& window) {
    size_t count = 0;
    for (const auto& posted : window.messages()) {
        if (posted.message == kMark) count = 0;
        else if (posted.message == host::kObjectNotification) ++count;
    }
    return count;
}

TEST(TrashwatchChurn, TableChangesWhileThePollRunsAtIntervalZero) {
    const uint32_t seed = testsupport::FuzzSeed(20261219);
    std::mt19937 random(seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (TS_FUZZ_SEED)");
    trashtest::TrashFolder trash;
    ASSERT_TRUE(trash.available());
    trash.clear();
    trash.addMany(3);
    testsupport::HostWindow mainWindow;
    testsupport::PluginLibrary trashwatch("Trashwatch");
    ASSERT_TRUE(trashwatch.loaded());

    // The first object of the process sets the interval in force: 0.
    std::vector<int32_t> table;  // what the table must hold, in order
    recyclewatch::RecycleWatchSettings first{0, 16, 0, 0, 0, 0};
    host::HostObject object{};
    object.id = 1;
    ASSERT_EQ(trashwatch.init(&object, &first), 1);
    table.push_back(1);
    std::set<int32_t> ids{1, 2, 3, 4, 5, 6, 7, 8};

    const int rounds = testsupport::ScaledCount(4000);
    for (int round = 0; round < rounds; ++round) {
        object.id = 1 + static_cast<int32_t>(random() % 8);
        switch (random() % 5) {
        case 0:
        case 1: {
            recyclewatch::RecycleWatchSettings settings{0, 16, random() % 2, random() % 2,
                                                        random() % 3, random() % 3};
            const int32_t expected = table.size() < 4 ? 1 : 0;
            ASSERT_EQ(trashwatch.init(&object, &settings), expected) << "round " << round;
            if (expected) table.push_back(object.id);
            break;
        }
        case 2:
        case 3: {
            ASSERT_EQ(trashwatch.uninit(&object, nullptr), 1);
            const auto at = std::find(table.begin(), table.end(), object.id);
            if (at != table.end()) table.erase(at);
            break;
        }
        default:
            testsupport::PumpMessages(std::chrono::milliseconds(random() % 3));
            ASSERT_TRUE(OnlyKnownNotifications(mainWindow, ids)) << "round " << round;
            mainWindow.clear();
            break;
        }
    }

    // Still polling: with objects watched, fresh notifications keep coming.
    if (table.empty()) {
        object.id = 2;
        recyclewatch::RecycleWatchSettings settings{0, 16, 0, 0, 0, 0};
        ASSERT_EQ(trashwatch.init(&object, &settings), 1);
        table.push_back(2);
    }
    PostMessageA(mainWindow.handle(), kMark, 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return NotificationsAfterMark(mainWindow) >= 8; },
                                       std::chrono::milliseconds(5000)))
        << "the watcher stalled";
    EXPECT_TRUE(OnlyKnownNotifications(mainWindow, ids));

    // Silent once the table is empty (a poll under way may still finish).
    for (int32_t id : std::vector<int32_t>(table)) {
        object.id = id;
        trashwatch.uninit(&object, nullptr);
    }
    testsupport::PumpMessages(std::chrono::milliseconds(200));
    PostMessageA(mainWindow.handle(), kMark, 0, 0);
    testsupport::PumpMessages(std::chrono::milliseconds(300));
    EXPECT_EQ(NotificationsAfterMark(mainWindow), 0u);

    EXPECT_LT(TimeMs([&] { trashwatch.unload(); }), 2500.0);
    trash.clear();
}

}  // namespace
}  // namespace robustness
