// Trashwatch for a long time: random blocks and call orders while objects
// come and go (four at most), items come into the sandboxed bin and the
// command empties it, the properties dialog sets check intervals of 0, 1
// and 2 seconds, injected failures now and then. No notification may come
// for an object after its TSUninit returned.
#include "recyclewatch/Notifications.h"
#include "recyclewatch/PropertiesIds.h"
#include "recyclewatch/RecycleWatchSettings.h"
#include "tests/recyclewatch/DialogDriver.h"
#include "tests/recyclewatch/TrashFolder.h"
#include "tests/soak/Soak.h"
#include "tests/support/Fuzz.h"
#include "tests/support/HostWindow.h"

#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace {

using recyclewatch::RecycleWatchSettings;
using testsupport::GuardedBlock;
using namespace std::chrono_literals;

constexpr unsigned kDialogOneIn = 2000;
constexpr int kMostItems = 40;
// Posted after a TSUninit returned: a notification for that id behind it is a fault.
constexpr UINT kRemoved = WM_APP + 0x77;

class WatcherDriver {
public:
    explicit WatcherDriver(soak::Run& run) : run_(run) { EXPECT_TRUE(trash_.available()); }
    ~WatcherDriver() { trash_.clear(); }

    void calls() {
        trashwatch_ = std::make_unique<testsupport::InjectedPlugin>("Trashwatch");
        ASSERT_TRUE(trashwatch_->loaded());
        trash_.addMany(3);
        itemsInBin_ = 3;
        // The first object of the process sets the check interval: 0 (no
        // pause) or 1 second; the dialogs change it later.
        RecycleWatchSettings first{};
        first.checkInterval = run_.below(2);
        first.refreshInterval = 16;
        init(first);
        // Wine fills caches of its own (window DCs) at the first dialogs.
        configure();
        run_.setStart();
        run_.injectionOn();
        while (run_.more()) step();
        run_.injectionOff();
        std::vector<int32_t> ids;
        for (const auto& entry : live_) ids.push_back(entry.first);
        for (int32_t id : ids) uninit(id);
        testsupport::PumpMessages(300ms);
        readNotifications();
        trashwatch_.reset();
        testsupport::PumpMessages(100ms);
        host_.clear();
        for (const auto& block : spare_) EXPECT_TRUE(block->guardsIntact());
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
            host::HostObject object = soak::ObjectFor(i + 1, 0, nullptr, 0, 0);
            trashwatch.init(&object, &settings[i]);
        }
        if (run_.chance(2)) {
            Sleep(run_.below(30));
            soak::PumpQueued();
        }
        const double unloadMs = soak::MillisecondsOf([&] { trashwatch.unload(); });
        soak::PumpQueued();
        host_.clear();
        return unloadMs;
    }

private:
    std::unique_ptr<GuardedBlock> newBlock() {
        auto block = std::make_unique<GuardedBlock>(sizeof(RecycleWatchSettings));
        if (run_.chance(2))
            block->randomize(run_.random);
        else
            block->randomizeWords(run_.random);
        return block;
    }
    // A block whose call is over stays a while: the plug-in may hold none,
    // but a late write into one shows in its guard.
    void retire(std::unique_ptr<GuardedBlock> block) {
        if (!block) return;
        spare_.push_back(std::move(block));
        if (spare_.size() > 64) {
            EXPECT_TRUE(spare_.front()->guardsIntact());
            spare_.pop_front();
        }
    }

    host::HostObject object(int32_t id) {
        host::HostObject o{};
        o.id = id;
        o.unused = static_cast<int32_t>(run_.random());
        o.tag = static_cast<int32_t>(run_.random());
        o.window = static_cast<uint32_t>(run_.random());
        o.dc = static_cast<uint32_t>(run_.random());
        return o;
    }

    void init(RecycleWatchSettings& settings) {
        const int32_t id = nextId_++;
        host::HostObject o = object(id);
        if (run_.call("TSInit", id, [&] { return trashwatch_->init(&o, &settings); }) == 1)
            live_[id] = nullptr;
    }

    void uninit(int32_t id) {
        host::HostObject o = object(id);
        std::unique_ptr<GuardedBlock> block = run_.chance(4) ? nullptr : newBlock();
        run_.call("TSUninit", id,
                  [&] { return trashwatch_->uninit(&o, block ? block->data() : nullptr); });
        PostMessageA(host_.handle(), kRemoved, 0, id);
        retire(std::move(block));
        const auto it = live_.find(id);
        if (it != live_.end()) {
            retire(std::move(it->second));
            live_.erase(it);
        }
    }

    void readNotifications() {
        for (const auto& m : host_.messages()) {
            if (m.message == kRemoved) removed_.insert(static_cast<int32_t>(m.lParam));
            if (m.message != host::kObjectNotification) continue;
            ++notifications_;
            EXPECT_GE(m.wParam, recyclewatch::NOTIFY_BIN_EMPTY);
            EXPECT_LE(m.wParam, recyclewatch::NOTIFY_BIN_WARNING);
            EXPECT_FALSE(removed_.count(static_cast<int32_t>(m.lParam)))
                << "notification " << m.wParam << " for " << m.lParam << " after its TSUninit";
        }
        host_.clear();
    }

    void step() {
        switch (run_.below(12)) {
        case 0:
        case 1: {
            std::unique_ptr<GuardedBlock> block = newBlock();
            const int32_t id = nextId_++;
            host::HostObject o = object(id);
            if (run_.call("TSInit", id, [&] { return trashwatch_->init(&o, block->data()); }) == 1)
                live_[id] = std::move(block);
            else
                retire(std::move(block));
            break;
        }
        case 2:
        case 3: {
            // A live object, or now and then one that is not in the table.
            if (!live_.empty() && !run_.chance(4)) {
                auto it = live_.begin();
                std::advance(it, run_.below(static_cast<unsigned>(live_.size())));
                uninit(it->first);
            } else {
                uninit(nextId_++);
            }
            break;
        }
        case 4: {
            std::unique_ptr<GuardedBlock> block = newBlock();
            const auto first = reinterpret_cast<void*>(static_cast<uintptr_t>(run_.random()));
            run_.call("TSDefault", 0, [&] { return trashwatch_->defaults(first, block->data()); });
            retire(std::move(block));
            break;
        }
        case 5: {
            int32_t size = 0, kind = 0;
            const char* text = nullptr;
            run_.call("TSGetPluginInfo", 0,
                      [&] { return trashwatch_->getPluginInfo(&size, &text, &kind); });
            break;
        }
        case 6:
            if (run_.chance(200)) {
                const auto a = reinterpret_cast<void*>(static_cast<uintptr_t>(run_.random()));
                run_.call("TSCommand", 0, [&] { return trashwatch_->command(a, a); });
                itemsInBin_ = 0;
            } else if (!run_.chance(20)) {
                // Files written under Wine take milliseconds: the bin changes
                // now and then, the calls go on meanwhile.
            } else if (itemsInBin_ < kMostItems) {
                run_.note("an item into the bin");
                trash_.add("soak" + std::to_string(items_++));
                ++itemsInBin_;
            } else {
                run_.note("the bin emptied by hand");
                trash_.clear();
                itemsInBin_ = 0;
            }
            break;
        case 7:
            // Tesselon's blocks change under the plug-in; the table keeps its copies.
            for (auto& entry : live_)
                if (entry.second && run_.chance(2)) entry.second->randomize(run_.random);
            break;
        case 8:
            if (run_.chance(kDialogOneIn / 12 + 1)) configure();
            break;
        default:
            run_.note("pump");
            soak::PumpQueued();
            readNotifications();
            break;
        }
    }

    // The user opens the properties dialog of a live or unknown object,
    // sets a check interval of 0, 1 or 2 seconds and limits, and answers.
    void configure() {
        const int32_t id = !live_.empty() && run_.chance(2) ? live_.begin()->first : nextId_++;
        const unsigned answer = run_.below(3);
        static const char* const intervals[] = {"0", "1", "1", "2"};
        const std::string interval = intervals[run_.below(4)];
        const std::string critical = std::to_string(run_.below(5));
        const bool notify = run_.chance(2);
        std::unique_ptr<GuardedBlock> block = newBlock();
        host::HostObject o = object(id);
        run_.injectionOff();
        run_.note("dialog answer", answer);
        {
            trashtest::DialogDriver driver([&](HWND dialog) {
                trashtest::SetControlText(dialog, IDC_CHECK_INTERVAL, interval);
                trashtest::SetControlText(dialog, IDC_CRITICAL_LIMIT, critical);
                trashtest::SetChecked(dialog, IDC_NOTIFY_CRITICAL, notify);
                if (answer == 0)
                    trashtest::Press(dialog, IDOK);
                else if (answer == 1)
                    trashtest::Press(dialog, IDCANCEL);
                else
                    PostMessageA(dialog, WM_CLOSE, 0, 0);
            });
            run_.call("TSConfig", id, [&] { return trashwatch_->config(&o, block->data(), nullptr); });
        }
        retire(std::move(block));
        run_.injectionOn();
    }

    soak::Run& run_;
    trashtest::TrashFolder trash_;
    testsupport::HostWindow host_;
    std::unique_ptr<testsupport::InjectedPlugin> trashwatch_;
    std::deque<std::unique_ptr<GuardedBlock>> spare_;
    // Accepted by TSInit and not yet ended, with the block Tesselon keeps for it.
    std::map<int32_t, std::unique_ptr<GuardedBlock>> live_;
    std::set<int32_t> removed_;
    int32_t nextId_ = 100;
    long notifications_ = 0;
    long items_ = 0;  // names never come back: the shell may still read an old one
    int itemsInBin_ = 0;
};

TEST(Soak, Trashwatch) { soak::Soak<WatcherDriver>("Trashwatch"); }

}  // namespace
