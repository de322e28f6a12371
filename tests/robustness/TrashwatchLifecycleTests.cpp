// Trashwatch loaded and unloaded 200 times, as a host that is started and
// closed, or that reloads its plug-ins, does: in every state its thread can
// be in at that moment. A thread left running into an unloaded library would
// crash the process; one left behind would show in the thread count.
#include "tests/robustness/WatcherHarness.h"
#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace robustness {
namespace {

enum class Moment {
    BeforeAnyCall,      // the thread was created and never released
    PausingWithoutObjects,
    PollingAtIntervalZero,
    PausingAfterAPoll,
};

void RunOnce(Moment moment, testsupport::HostWindow& mainWindow) {
    testsupport::PluginLibrary trashwatch("Trashwatch");
    ASSERT_TRUE(trashwatch.loaded());
    host::HostObject object{};
    object.id = 5;
    recyclewatch::RecycleWatchSettings settings{4, 16, 0, 0, 0, 0};
    switch (moment) {
    case Moment::BeforeAnyCall: break;
    case Moment::PausingWithoutObjects: {
        int32_t size = 0, kind = 0;
        const char* description = nullptr;
        trashwatch.getPluginInfo(&size, &description, &kind);
        break;
    }
    case Moment::PollingAtIntervalZero:
        settings.checkInterval = 0;
        trashwatch.init(&object, &settings);
        testsupport::PumpMessages(std::chrono::milliseconds(3));
        break;
    case Moment::PausingAfterAPoll:
        mainWindow.clear();
        trashwatch.init(&object, &settings);
        testsupport::PumpUntil([&] { return !mainWindow.messagesOf(host::kObjectNotification).empty(); },
                               std::chrono::milliseconds(3000));
        break;
    }
}

TEST(TrashwatchLifecycle, LoadedAndUnloadedTwoHundredTimesLeavesNoThreadAndNoLatePost) {
    trashtest::TrashFolder trash;
    ASSERT_TRUE(trash.available());
    trash.clear();
    trash.addMany(2);
    testsupport::HostWindow mainWindow;
    // The first load brings in the shell and COM, whose own threads stay.
    { testsupport::PluginLibrary warmUp("Trashwatch"); }
    const int threadsBefore = ThreadCount();

    const int cycles = testsupport::ScaledCount(200);
    double slowest = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const auto moment = static_cast<Moment>(cycle % 4);
        const double ms = TimeMs([&] { RunOnce(moment, mainWindow); });
        if (::testing::Test::HasFatalFailure()) return;
        slowest = std::max(slowest, ms);
        // A stop that had to give up waits its full 2000 ms.
        ASSERT_LT(ms, 2500.0) << "cycle " << cycle << ", moment " << static_cast<int>(moment);
    }
    RecordProperty("slowest_cycle_ms", static_cast<int>(slowest));

    // Nothing of an unloaded library posts any more.
    testsupport::PumpMessages(std::chrono::milliseconds(50));
    mainWindow.clear();
    testsupport::PumpMessages(std::chrono::milliseconds(300));
    EXPECT_TRUE(mainWindow.messagesOf(host::kObjectNotification).empty());
    EXPECT_LE(ThreadCount(), threadsBefore + 1) << "threads before: " << threadsBefore;
    trash.clear();
}

}  // namespace
}  // namespace robustness
