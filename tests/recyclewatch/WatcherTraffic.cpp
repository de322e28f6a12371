#include "tests/recyclewatch/WatcherTraffic.h"

#include "recyclewatch/Notifications.h"
#include "recyclewatch/PropertiesIds.h"
#include "tests/recyclewatch/DialogDriver.h"
#include "tests/support/ObjectRecord.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

namespace trashwatchtest {

using recyclewatch::RecycleWatchSettings;
using testsupport::GuardedBlock;
using testsupport::ObjectRecord;

WatcherTraffic::WatcherTraffic(testsupport::PluginLibrary& trashwatch, HWND hostWindow,
                               TrashFolder& trash, std::mt19937& random, TrafficPlan plan,
                               TrafficHooks hooks)
    : trashwatch_(trashwatch), host_(hostWindow), trash_(trash), random_(random), plan_(std::move(plan)),
      hooks_(std::move(hooks)) {}

// Objects added through watch() have a null entry, as their block belongs to the caller and has no
// guards to check.
WatcherTraffic::~WatcherTraffic() {
    for (const auto& block : spare_) EXPECT_TRUE(block->guardsIntact());
    for (const auto& entry : live_)
        if (entry.second) EXPECT_TRUE(entry.second->guardsIntact());
}

std::unique_ptr<GuardedBlock> WatcherTraffic::newBlock() {
    auto block = std::make_unique<GuardedBlock>(sizeof(RecycleWatchSettings));
    if (chance(2))
        block->randomize(random_);
    else
        block->randomizeWords(random_);
    return block;
}

// Keeps the newest 64 blocks: the 65th pushes out the oldest, whose guards are checked just before
// it is freed. A null block is accepted, so callers needn't test for one.
void WatcherTraffic::retire(std::unique_ptr<GuardedBlock> block) {
    if (!block) return;
    spare_.push_back(std::move(block));
    if (spare_.size() > 64) {
        EXPECT_TRUE(spare_.front()->guardsIntact());
        spare_.pop_front();
    }
}

void WatcherTraffic::watch(RecycleWatchSettings& settings) {
    const int32_t id = nextId_++;
    host::HostObject o = ObjectRecord(id).randomWords(random_);
    if (hooks_.call("TSInit", id, [&] { return trashwatch_.init(&o, &settings); }) == 1)
        live_[id] = nullptr;
}

// Also called with ids that live_ does not hold; the call and the mark are made all the same, but
// only a live object counts as a removal.
void WatcherTraffic::unwatch(int32_t id) {
    host::HostObject o = ObjectRecord(id).randomWords(random_);
    std::unique_ptr<GuardedBlock> block = chance(4) ? nullptr : newBlock();
    hooks_.call("TSUninit", id, [&] { return trashwatch_.uninit(&o, block ? block->data() : nullptr); });
    // Posted only after the call has returned: a notification sent during the call lies ahead of
    // the mark and is allowed, one sent later lies behind it.
    PostMessageA(host_, kRemoved, 0, id);
    retire(std::move(block));
    const auto it = live_.find(id);
    if (it != live_.end()) {
        retire(std::move(it->second));
        live_.erase(it);
        ++removals_;
    }
}

void WatcherTraffic::unwatchAll() {
    // unwatch() erases from live_, so the ids are copied out before the loop.
    std::vector<int32_t> ids;
    for (const auto& entry : live_) ids.push_back(entry.first);
    for (int32_t id : ids) unwatch(id);
}

// The odds are nested: with commandOneIn 10 and itemOneIn 5, a tenth of the steps run the command,
// 18 in 100 touch the folder, and the other 72 do nothing. A value of 0 makes chance() true each
// time.
void WatcherTraffic::binStep() {
    if (chance(plan_.commandOneIn)) {
        const auto a = reinterpret_cast<void*>(static_cast<uintptr_t>(random_()));
        hooks_.call("TSCommand", 0, [&] { return trashwatch_.command(a, a); });
        itemsInBin_ = 0;
    } else if (!chance(plan_.itemOneIn)) {
        // Files written under Wine take milliseconds: the bin changes now
        // and then, the calls go on meanwhile.
    } else if (plan_.mostItems == 0 || itemsInBin_ < plan_.mostItems) {
        hooks_.note("an item into the bin", 0);
        // items_ keeps rising when the bin is emptied, whereas itemsInBin_ starts again from 0.
        trash_.add("traffic" + std::to_string(items_++));
        ++itemsInBin_;
    } else {
        hooks_.note("the bin emptied by hand", 0);
        trash_.clear();
        itemsInBin_ = 0;
    }
}

// Of twelve equal draws, two start an object, two end one, five go to one kind of step each, and
// the remaining three (9 to 11) pump the queue.
void WatcherTraffic::step() {
    switch (below(12)) {
    case 0:
    case 1: {
        std::unique_ptr<GuardedBlock> block = newBlock();
        const int32_t id = nextId_++;
        host::HostObject o = ObjectRecord(id).randomWords(random_);
        // Moving the pointer into live_ leaves the block at the address the library was given.
        if (hooks_.call("TSInit", id, [&] { return trashwatch_.init(&o, block->data()); }) == 1)
            live_[id] = std::move(block);
        else
            retire(std::move(block));
        break;
    }
    case 2:
    case 3:
        // A live object, or now and then one that is not in the table.
        if (!live_.empty() && !chance(4)) {
            auto it = live_.begin();
            std::advance(it, below(static_cast<unsigned>(live_.size())));
            unwatch(it->first);
        } else {
            // A fresh id cannot be in live_, so this is the unknown object.
            unwatch(nextId_++);
        }
        break;
    case 4: {
        std::unique_ptr<GuardedBlock> block = newBlock();
        const auto first = reinterpret_cast<void*>(static_cast<uintptr_t>(random_()));
        hooks_.call("TSDefault", 0, [&] { return trashwatch_.defaults(first, block->data()); });
        retire(std::move(block));
        break;
    }
    case 5: {
        int32_t size = 0, kind = 0;
        const char* text = nullptr;
        hooks_.call("TSGetPluginInfo", 0,
                    [&] { return trashwatch_.getPluginInfo(&size, &text, &kind); });
        break;
    }
    case 6: binStep(); break;
    case 7:
        // Tesselon's blocks change under the plug-in; the table keeps its copies.
        for (auto& entry : live_)
            if (entry.second && chance(2)) entry.second->randomize(random_);
        break;
    case 8:
        if (chance(plan_.dialogOneIn)) configure();
        break;
    default:
        hooks_.note("pump", 0);
        hooks_.pump();
        break;
    }
}

// Needs at least one entry in plan_.checkIntervals: below(0) returns 0, which would index an empty
// vector. An unknown object gets a fresh id and is not added to live_.
void WatcherTraffic::configure() {
    const int32_t id = !live_.empty() && chance(2) ? live_.begin()->first : nextId_++;
    // 0 presses OK, 1 presses Cancel, 2 closes the window.
    const unsigned answer = below(3);
    const std::string interval =
        plan_.checkIntervals[below(static_cast<unsigned>(plan_.checkIntervals.size()))];
    const std::string critical = std::to_string(below(5));
    const bool notify = chance(2);
    std::unique_ptr<GuardedBlock> block = newBlock();
    host::HostObject o = ObjectRecord(id).randomWords(random_);
    hooks_.dialogOpens();
    hooks_.note("dialog answer", answer);
    {
        // The driver has to exist before the call that opens the dialog, and its scope ends before
        // dialogClosed() runs.
        DialogDriver driver([&](HWND dialog) {
            SetControlText(dialog, IDC_CHECK_INTERVAL, interval);
            SetControlText(dialog, IDC_CRITICAL_LIMIT, critical);
            SetChecked(dialog, IDC_NOTIFY_CRITICAL, notify);
            if (answer == 0)
                Press(dialog, IDOK);
            else if (answer == 1)
                Press(dialog, IDCANCEL);
            else
                PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        hooks_.call("TSConfig", id, [&] { return trashwatch_.config(&o, block->data(), nullptr); });
    }
    ++dialogs_;
    retire(std::move(block));
    hooks_.dialogClosed();
}

// The caller keeps removed from one call to the next, because the window's record is cleared each
// time. For id 104, the order notification, mark, notification passes the first and fails the
// second. WatcherTraffic never reuses an id for a new object, so an old entry cannot condemn a
// later one.
long CheckNotifications(testsupport::HostWindow& window, std::set<int32_t>& removed) {
    long notifications = 0;
    for (const auto& m : window.messages()) {
        if (m.message == kRemoved) removed.insert(static_cast<int32_t>(m.lParam));
        if (m.message != host::kObjectNotification) continue;
        ++notifications;
        EXPECT_GE(m.wParam, recyclewatch::NOTIFY_BIN_EMPTY);
        EXPECT_LE(m.wParam, recyclewatch::NOTIFY_BIN_WARNING);
        EXPECT_FALSE(removed.count(static_cast<int32_t>(m.lParam)))
            << "notification " << m.wParam << " for " << m.lParam << " after its TSUninit";
    }
    window.clear();
    return notifications;
}

}  // namespace trashwatchtest
