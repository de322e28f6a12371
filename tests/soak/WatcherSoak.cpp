// Trashwatch for a long time: random blocks and call orders while objects
// come and go (four at most), items come into the sandboxed bin and the
// command empties it, the properties dialog sets check intervals of 0, 1
// and 2 seconds, injected failures now and then. No notification may come
// for an object after its TSUninit returned.
#include "recyclewatch/RecycleWatchSettings.h"
#include "tests/recyclewatch/TrashFolder.h"
#include "tests/recyclewatch/WatcherTraffic.h"
#include "tests/soak/Soak.h"
#include "tests/support/HostWindow.h"
#include "tests/support/ObjectRecord.h"

#include <memory>
#include <set>

namespace {

using recyclewatch::RecycleWatchSettings;

constexpr unsigned kWatcherDialogOneIn = 2000;
constexpr int kMostItems = 40;

class WatcherDriver {
public:
    explicit WatcherDriver(soaktest::Run& run) : run_(run) { EXPECT_TRUE(trash_.available()); }
    ~WatcherDriver() { trash_.clear(); }

    void calls() {
        trashwatch_ = std::make_unique<testsupport::InjectedPlugin>("Trashwatch");
        ASSERT_TRUE(trashwatch_->loaded());
        trash_.addMany(3);
        trashwatchtest::TrafficHooks hooks;
        hooks.call = [this](const char* what, int32_t id, const std::function<int32_t()>& entry) {
            return run_.call(what, id, entry);
        };
        hooks.note = [this](const char* what, int64_t detail) { run_.note(what, detail); };
        hooks.pump = [this] {
            testsupport::DispatchQueued();
            notifications_ += trashwatchtest::CheckNotifications(host_, removed_);
        };
        hooks.dialogOpens = [this] { run_.injectionOff(); };
        hooks.dialogClosed = [this] { run_.injectionOn(); };
        // One in twelve steps is a dialog step.
        const trashwatchtest::TrafficPlan plan{
            200, 20, kMostItems, kWatcherDialogOneIn / 12 + 1, {"0", "1", "1", "2"}};
        {
            trashwatchtest::WatcherTraffic traffic(*trashwatch_, host_.handle(), trash_, run_.random,
                                                   plan, hooks);
            traffic.binHolds(3);
            // The first object of the process sets the check interval: 0 (no
            // pause) or 1 second; the dialogs change it later.
            RecycleWatchSettings first{};
            first.checkInterval = run_.below(2);
            first.refreshInterval = 16;
            traffic.watch(first);
            // Wine fills caches of its own (window DCs) at the first dialogs.
            traffic.configure();
            run_.setStart();
            run_.injectionOn();
            while (run_.more()) traffic.step();
            run_.injectionOff();
            traffic.unwatchAll();
        }
        // The unload stops the thread, so all it posted is queued by then.
        trashwatch_.reset();
        testsupport::PumpQueued();
        notifications_ += trashwatchtest::CheckNotifications(host_, removed_);
        host_.clear();
        EXPECT_GT(notifications_, 0) << "the thread polled";
        std::printf("  Trashwatch: %ld notifications\n", notifications_);
    }
    // One cycle: a fresh load whose first object sets an interval of 0 or
    // 1 s, up to four objects watching a bin with items, unloaded with them
    // alive; a post from a thread the unload left would show as a crash.
    double cycle() {
        testsupport::PluginLibrary trashwatch("Trashwatch");
        EXPECT_TRUE(trashwatch.loaded());
        if (!trashwatch.loaded()) return 0;
        RecycleWatchSettings settings[4] = {};
        const int count = 1 + static_cast<int>(run_.below(4));
        for (int i = 0; i < count; ++i) {
            settings[i].checkInterval = run_.below(2);
            settings[i].notifyCritical = run_.below(2);
            settings[i].criticalLimit = run_.below(3);
            host::HostObject object = testsupport::ObjectRecord(i + 1);
            trashwatch.init(&object, &settings[i]);
        }
        if (run_.chance(2)) {
            // Not a wait: a random head start for the thread, so that the
            // unload meets it at any point of a poll.
            Sleep(run_.below(30));
            testsupport::DispatchQueued();
        }
        const double unloadMs = soaktest::MillisecondsOf([&] { trashwatch.unload(); });
        testsupport::DispatchQueued();
        host_.clear();
        return unloadMs;
    }

private:
    soaktest::Run& run_;
    trashwatchtest::TrashFolder trash_;
    testsupport::HostWindow host_;
    std::unique_ptr<testsupport::InjectedPlugin> trashwatch_;
    std::set<int32_t> removed_;
    long notifications_ = 0;
};

TEST(Soak, Trashwatch) { soaktest::Soak<WatcherDriver>("Trashwatch"); }

}  // namespace
