// Random blocks and random call orders through all six entry points of the
// real Trashwatch, its properties dialog answered with random input and its
// thread polling whatever interval the blocks set: no crash, no write outside
// the 24-byte block, and the library still unloads promptly afterwards.
#include "tests/robustness/WatcherHarness.h"
#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace robustness {
namespace {

// Each round picks one of six blocks and one of fourteen actions, then checks that block's guards.
// The seed fixes the sequence of draws, though not how the polling thread interleaves with them.
TEST(TrashwatchFuzz, RandomBlocksCallOrdersAndDialogAnswersNeverCrashOrWriteOutside) {
    const uint32_t seed = testsupport::FuzzSeed(20261218);
    std::mt19937 random(seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (TS_FUZZ_SEED)");
    trashtest::TrashFolder trash;
    ASSERT_TRUE(trash.available());
    trash.clear();
    trash.addMany(3);
    testsupport::HostWindow mainWindow;
    // Held by pointer so that the library can be unloaded and loaded again in mid-test.
    auto trashwatch = std::make_unique<testsupport::PluginLibrary>("Trashwatch");
    ASSERT_TRUE(trashwatch->loaded());

    std::array<testsupport::GuardedBlock, 6> blocks{
        testsupport::GuardedBlock(24), testsupport::GuardedBlock(24), testsupport::GuardedBlock(24),
        testsupport::GuardedBlock(24), testsupport::GuardedBlock(24), testsupport::GuardedBlock(24)};
    for (auto& block : blocks) block.randomizeWords(random);
    // An object's id is the index of its block, so 0 to 5 are the only ids a notification may
    // carry during the rounds.
    std::set<int32_t> ids;
    for (int32_t id = 0; id < static_cast<int32_t>(blocks.size()); ++id) ids.insert(id);

    int dialogsAnswered = 0;
    const int rounds = testsupport::ScaledCount(3000);
    for (int round = 0; round < rounds; ++round) {
        const size_t which = random() % blocks.size();
        auto& block = blocks[which];
        host::HostObject object{};
        object.id = static_cast<int32_t>(which);
        object.tag = static_cast<int32_t>(random());
        // One call in sixteen gets no block at all.
        void* data = random() % 16 == 0 ? nullptr : block.data();
        // Cases 12 and 13 fall to the default, so two rounds in fourteen pump the queue.
        switch (random() % 14) {
        case 0: block.randomizeWords(random); break;
        case 1: block.randomize(random); break;
        case 2:
        case 3: trashwatch->init(&object, data); break;
        case 4:
        case 5: trashwatch->uninit(&object, data); break;
        case 6: trashwatch->defaults(nullptr, data); break;
        case 7: {
            int32_t size = 0, kind = 0;
            const char* description = nullptr;
            trashwatch->getPluginInfo(random() % 2 ? &size : nullptr, &description, &kind);
            break;
        }
        case 8: {
            DialogDriver driver(random);
            trashwatch->config(&object, data, random() % 2 ? mainWindow.handle() : nullptr);
            if (driver.answered()) ++dialogsAnswered;
            break;
        }
        case 9:
            trashwatch->command(reinterpret_cast<void*>(static_cast<uintptr_t>(random())), nullptr);
            break;
        case 10:
            // Stops adding at five files. The round makes the name unique: addMany() appends its
            // own 0, so round 17 writes fuzz170.
            if (trash.count() < 5) trash.addMany(1, "fuzz" + std::to_string(round));
            break;
        case 11:
            // Unloaded in whatever state the thread is, as at Tesselon's exit.
            if (random() % 20 == 0) {
                // The old library goes first; assigning directly would construct the new one while
                // the old still existed. This comes about once in 280 rounds, or some ten times in
                // 3000.
                trashwatch.reset();
                trashwatch = std::make_unique<testsupport::PluginLibrary>("Trashwatch");
                ASSERT_TRUE(trashwatch->loaded());
            }
            break;
        default: testsupport::PumpMessages(std::chrono::milliseconds(0)); break;
        }
        // Only this round's block is examined; damage to another shows when that one is next
        // drawn.
        ASSERT_TRUE(block.guardsIntact()) << "round " << round;
        // Checking and clearing every hundred rounds keeps the record short and narrows a bad
        // notification down to the rounds since the last check.
        if (round % 100 == 0) {
            ASSERT_TRUE(OnlyKnownNotifications(mainWindow, ids)) << "round " << round;
            mainWindow.clear();
        }
    }
    // Gives posts still in the queue time to reach the record before the last check.
    testsupport::PumpMessages(std::chrono::milliseconds(50));
    EXPECT_TRUE(OnlyKnownNotifications(mainWindow, ids));
    // Guards against a run that passes without having exercised the dialog.
    EXPECT_GT(dialogsAnswered, 0) << "the properties dialog never opened";

    // Whatever interval the blocks left in force, the unload wakes the thread.
    const double unloadMs = TimeMs([&] { trashwatch.reset(); });
    EXPECT_LT(unloadMs, 2500.0);

    // And a fresh load watches the bin again.
    trash.clear();
    trash.addMany(2);
    // Notifications recorded from the earlier library would otherwise satisfy the wait below at
    // once.
    mainWindow.clear();
    // Declared after mainWindow, so it is destroyed first and the window outlasts the library.
    testsupport::PluginLibrary fresh("Trashwatch");
    recyclewatch::RecycleWatchSettings settings{1, 16, 0, 0, 0, 0};
    host::HostObject object{};
    object.id = 77;
    EXPECT_EQ(fresh.init(&object, &settings), 1);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !mainWindow.messagesOf(host::kObjectNotification).empty(); },
                                       std::chrono::milliseconds(5000)));
    fresh.uninit(&object, nullptr);
    trash.clear();
}

}  // namespace
}  // namespace robustness
