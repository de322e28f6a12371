// Trashwatch under low resources: every allocation, dialog, shell and COM,
// thread and event call the DLL makes fails in turn, at load, TSInit, the
// watcher's polls, the properties dialog, the empty command and TSUninit.
// After each run, with injection off, the next poll tells exactly the live
// objects, in table order, and nothing the DLL made is left behind.
#include "tests/recyclewatch/DialogDriver.h"
#include "tests/recyclewatch/TrashFolder.h"
#include "tests/support/Deadline.h"
#include "tests/support/FailureInjection.h"
#include "tests/support/HostWindow.h"
#include "tests/support/ObjectRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace trashwatchtest {
namespace {

using testsupport::InjectedPlugin;
using testsupport::InjectionRun;
namespace injection = testsupport::injection;

constexpr uint32_t kFilled = 8750394;

class WatcherInjection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(trash.available());
        trash.clear();
        mainWindow = std::make_unique<testsupport::HostWindow>();
    }
    void TearDown() override {
        mainWindow.reset();
        trash.clear();
    }

    static host::HostObject objectFor(int32_t id) { return testsupport::ObjectRecord(id); }
    size_t filledPosts() const {
        size_t count = 0;
        for (const auto& message : mainWindow->messagesOf(host::kObjectNotification))
            if (message.wParam == kFilled) ++count;
        return count;
    }
    // The first poll's notifications, or the failure that may have kept it
    // from posting them.
    void waitForFirstPollUnlessFailed(size_t objects) {
        testsupport::WaitFor("the first poll's notifications, or the injected failure",
                             [&] { return filledPosts() >= 2 * objects || injection::Injected(); });
    }
    // With injection off: a new object makes the next poll of the non-empty
    // bin announce the change to every live object, in table order. A poll
    // posts to the table in order, the newest object last, so one poll's
    // posts to the table lie between two posts to the new object.
    void checkTable(InjectedPlugin& trashwatch, std::vector<int32_t> live) {
        trash.add("later");
        uint32_t settings[6] = {1, 16, 0, 0, 0, 0};
        constexpr int32_t kNewest = 99;
        host::HostObject later = objectFor(kNewest);
        mainWindow->clear();
        ASSERT_EQ(trashwatch.init(&later, settings), 1);
        live.push_back(kNewest);
        std::vector<int32_t> ids;
        auto toNewestTwice = [&] {
            ids.clear();
            for (const auto& message : mainWindow->messagesOf(host::kObjectNotification))
                if (message.wParam == kFilled) ids.push_back(static_cast<int32_t>(message.lParam));
            return std::count(ids.begin(), ids.end(), kNewest) >= 2;
        };
        testsupport::WaitFor("two posts to the newest object", toNewestTwice);
        const auto first = std::find(ids.begin(), ids.end(), kNewest);
        const auto second = first == ids.end() ? ids.end() : std::find(first + 1, ids.end(), kNewest);
        const std::vector<int32_t> oneTick(first == ids.end() ? ids.end() : first + 1,
                                           second == ids.end() ? ids.end() : second + 1);
        EXPECT_EQ(oneTick, live) << "the table holds exactly the live objects";
        for (int32_t id : live) {
            host::HostObject object = objectFor(id);
            EXPECT_EQ(trashwatch.uninit(&object, nullptr), 1);
        }
    }
    void checkAfterRun(const InjectionRun& run) {
        testsupport::ExpectNothingLeftAfter(run);
        trash.clear();
    }

    TrashFolder trash;
    std::unique_ptr<testsupport::HostWindow> mainWindow;
};

TEST_F(WatcherInjection, LoadInitPollsCommandAndUninitSurviveEveryFailure) {
    // A run waits for the watcher's polls: the runs spread over the calls.
    const int runsPerFamily = testsupport::RunsPerFamily(1, 8);
    const auto runs = testsupport::RunWithEachFailure(
        [&] {
            trash.clear();
            trash.addMany(2);
            InjectedPlugin trashwatch("Trashwatch");
            if (!testsupport::LoadedElseDisarm(trashwatch)) return;
            mainWindow->clear();
            uint32_t a[6] = {1, 16, 1, 0, 1, 0};
            uint32_t b[6] = {1, 16, 0, 0, 0, 0};
            host::HostObject objectA = objectFor(1), objectB = objectFor(2);
            EXPECT_EQ(trashwatch.init(&objectA, a), 1);
            EXPECT_EQ(trashwatch.init(&objectB, b), 1);
            int32_t size = 0, kind = 0;
            const char* text = nullptr;
            EXPECT_EQ(trashwatch.getPluginInfo(&size, &text, &kind), 1);
            waitForFirstPollUnlessFailed(2);
            EXPECT_EQ(trashwatch.command(nullptr, nullptr), 1);
            EXPECT_EQ(trashwatch.uninit(&objectA, nullptr), 1);
            injection::Disarm();
            checkTable(trashwatch, {2});
        },
        runsPerFamily, testsupport::FamiliesBesideThreadLibrary(),
        [&](const InjectionRun& run) { checkAfterRun(run); });
    testsupport::PrintInjectionRuns("load, init, polls, command, uninit", runs);
    EXPECT_FALSE(runs.empty());
}

TEST_F(WatcherInjection, ThePropertiesDialogSurvivesEveryFailure) {
    const int runsPerFamily = testsupport::RunsPerFamily(1, 8);
    const auto runs = testsupport::RunWithEachFailure(
        [&] {
            trash.clear();
            trash.addMany(1);
            InjectedPlugin trashwatch("Trashwatch");
            if (!testsupport::LoadedElseDisarm(trashwatch)) return;
            uint32_t a[6] = {1, 16, 0, 0, 0, 0};
            host::HostObject objectA = objectFor(1);
            EXPECT_EQ(trashwatch.init(&objectA, a), 1);
            // The user answers OK once the dialog is up; a dialog that could
            // not open ends TSConfig by itself.
            uint32_t edited[6] = {1, 16, 0, 0, 0, 0};
            {
                DialogDriver user([](HWND dialog) { Press(dialog, IDOK); });
                EXPECT_EQ(trashwatch.config(&objectA, edited, nullptr), 1);
            }
            injection::Disarm();
            checkTable(trashwatch, {1});
        },
        runsPerFamily, testsupport::FamiliesBesideThreadLibrary(),
        [&](const InjectionRun& run) { checkAfterRun(run); });
    testsupport::PrintInjectionRuns("properties dialog", runs);
}

}  // namespace
}  // namespace trashwatchtest
