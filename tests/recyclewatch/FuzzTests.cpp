// Random 24-byte blocks through every entry point while the watcher thread
// polls without pausing and objects come and go: no crash, no write outside
// a block, and never a notification for an object after its TSUninit
// returned.
#include "recyclewatch/PropertiesIds.h"
#include "tests/recyclewatch/DialogDriver.h"
#include "tests/recyclewatch/WatcherFixture.h"
#include "tests/support/Fuzz.h"

#include <map>
#include <memory>

using namespace std::chrono_literals;
using namespace recyclewatch;

namespace trashtest {
namespace {

class WatcherFuzz : public WatcherFixture {};

TEST_F(WatcherFuzz, RandomBlocksAgainstPollsWithoutPause) {
    const uint32_t seed = testsupport::FuzzSeed(20261216);
    std::mt19937 random(seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (TS_FUZZ_SEED)");
    trash.addMany(3);

    // The first object of the process sets the check interval: 0, no pause.
    RecycleWatchSettings anchor = settingsWith(0);
    ASSERT_EQ(watch(1, anchor), 1);

    std::vector<std::unique_ptr<testsupport::GuardedBlock>> blocks;
    std::vector<int32_t> live;  // ids whose TSInit was accepted and not yet undone
    std::map<int32_t, testsupport::GuardedBlock*> blockOf;
    int32_t nextId = 100;
    int configs = 0, removals = 0;

    auto newBlock = [&] {
        blocks.push_back(std::make_unique<testsupport::GuardedBlock>(24));
        if (random() % 2)
            blocks.back()->randomize(random);
        else
            blocks.back()->randomizeWords(random);
        return blocks.back().get();
    };
    auto randomObject = [&](int32_t id) {
        host::HostObject object{};
        object.id = id;
        object.unused = static_cast<int32_t>(random());
        object.tag = static_cast<int32_t>(random());
        object.window = static_cast<uint32_t>(random());
        object.dc = static_cast<uint32_t>(random());
        return object;
    };

    const int rounds = testsupport::ScaledCount(3000);
    for (int round = 0; round < rounds; ++round) {
        switch (random() % 12) {
        case 0:
        case 1: {
            const int32_t id = nextId++;
            testsupport::GuardedBlock* block = newBlock();
            host::HostObject object = randomObject(id);
            if (trashwatch->init(&object, block->data()) == 1) {
                live.push_back(id);
                blockOf[id] = block;
            }
            break;
        }
        case 2:
        case 3: {
            // A live object, or now and then one that is not in the table.
            const bool known = !live.empty() && random() % 4 != 0;
            const size_t which = known ? random() % live.size() : 0;
            const int32_t id = known ? live[which] : nextId++;
            host::HostObject object = randomObject(id);
            testsupport::GuardedBlock* block = newBlock();
            EXPECT_EQ(trashwatch->uninit(&object, block->data()), 1);
            PostMessageA(mainWindow->handle(), kMark, 0, id);  // after TSUninit returned
            if (known) {
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(which));
                ++removals;
            }
            break;
        }
        case 4: {
            testsupport::GuardedBlock* block = newBlock();
            EXPECT_EQ(trashwatch->defaults(reinterpret_cast<void*>(static_cast<uintptr_t>(random())),
                                           block->data()),
                      1);
            break;
        }
        case 5: {
            int32_t size = 0, kind = 0;
            const char* text = nullptr;
            EXPECT_EQ(trashwatch->getPluginInfo(&size, &text, &kind), 1);
            break;
        }
        case 6:
            if (random() % 8 == 0) {
                EXPECT_EQ(trashwatch->command(reinterpret_cast<void*>(static_cast<uintptr_t>(random())),
                                              reinterpret_cast<void*>(static_cast<uintptr_t>(random()))),
                          1);
            } else {
                trash.add("fuzz" + std::to_string(round));
            }
            break;
        case 7:
            // Tesselon's blocks change under the plug-in; the table keeps its copies.
            if (!live.empty()) blockOf[live[random() % live.size()]]->randomize(random);
            break;
        case 8:
            if (random() % 12 == 0) {
                // Edit a live or unknown object; keep the interval at 0 on OK.
                const int32_t id =
                    !live.empty() && random() % 2 ? live[random() % live.size()] : nextId++;
                testsupport::GuardedBlock* block = newBlock();
                const unsigned choice = random() % 3;
                DialogDriver driver([choice](HWND dialog) {
                    SetControlText(dialog, IDC_CHECK_INTERVAL, "0");
                    if (choice == 0)
                        Press(dialog, IDOK);
                    else if (choice == 1)
                        Press(dialog, IDCANCEL);
                    else
                        PostMessageA(dialog, WM_CLOSE, 0, 0);
                });
                host::HostObject object = randomObject(id);
                EXPECT_EQ(trashwatch->config(&object, block->data(), nullptr), 1);
                ++configs;
            }
            break;
        default: testsupport::PumpMessages(0ms); break;
        }
    }
    for (int32_t id : live) {
        host::HostObject object = randomObject(id);
        trashwatch->uninit(&object, nullptr);
        PostMessageA(mainWindow->handle(), kMark, 0, id);
    }
    testsupport::PumpMessages(300ms);

    for (const auto& block : blocks) ASSERT_TRUE(block->guardsIntact());
    std::map<int32_t, bool> removed;
    size_t notifications = 0;
    for (const auto& m : mainWindow->messages()) {
        if (m.message == kMark) removed[static_cast<int32_t>(m.lParam)] = true;
        if (m.message != host::kObjectNotification) continue;
        ++notifications;
        EXPECT_GE(m.wParam, NOTIFY_BIN_EMPTY);
        EXPECT_LE(m.wParam, NOTIFY_BIN_WARNING);
        EXPECT_FALSE(removed[static_cast<int32_t>(m.lParam)])
            << "notification " << m.wParam << " for " << m.lParam << " after its TSUninit";
    }
    std::printf("%d rounds, %d removals, %d dialogs, %zu notifications\n", rounds, removals, configs,
                notifications);
    // About one in thirty rounds at full length; the share holds at the
    // shorter counts a slow machine runs.
    EXPECT_GT(notifications, static_cast<size_t>(rounds / 30)) << "the thread polled throughout";

    // Still working: a fresh object on a bin with items hears "filled" twice.
    unwatch(1);
    trash.clear();
    testsupport::PumpMessages(100ms);
    trash.add("after");
    RecycleWatchSettings fresh = settingsWith(1);
    mark();
    ASSERT_EQ(watch(7, fresh), 1);
    EXPECT_EQ(waitSinceMark(2),
              (Posts{NotificationPost(NOTIFY_BIN_FILLED, 7), NotificationPost(NOTIFY_BIN_FILLED, 7)}));
    unwatch(7);
}

}  // namespace
}  // namespace trashtest
