// Random blocks through every entry point in random order: no crash, no
// write outside the block, and the table keeps working afterwards.
#include "tests/meter/MeterCalls.h"
#include "tests/meter/MeterFixture.h"
#include "tests/meter/TimerWatch.h"
#include "tests/support/Fuzz.h"

#include <array>

namespace {

using metertest::MeterFixture;

class MeterFuzz : public MeterFixture {};

TEST_F(MeterFuzz, RandomBlocksAndCallOrdersNeverCrashOrWriteOutside) {
    const uint32_t seed = testsupport::FuzzSeed(20261216);
    std::mt19937 random(seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (TS_FUZZ_SEED)");
    std::array<testsupport::GuardedBlock, 6> blocks{
        testsupport::GuardedBlock(44), testsupport::GuardedBlock(44), testsupport::GuardedBlock(44),
        testsupport::GuardedBlock(44), testsupport::GuardedBlock(44), testsupport::GuardedBlock(44)};
    testsupport::DibCanvas canvas(64, 64);
    for (auto& block : blocks) block.randomizeWords(random);

    const int rounds = testsupport::ScaledCount(6000);
    for (int round = 0; round < rounds; ++round) {
        const size_t which = random() % blocks.size();
        auto& block = blocks[which];
        host::HostObject object = canvas.object(static_cast<int32_t>(which), random() % 3);
        metertest::OddSizeNowAndThen(random, object);
        switch (random() % 9) {
        case 0:
        case 1:
            metertest::Reshape(random, block, [&] { meterra->defaults(nullptr, block.data()); });
            break;
        case 2: meterra->init(&object, block.data()); break;
        case 3: meterra->uninit(&object, block.data()); break;
        case 4: meterra->defaults(nullptr, block.data()); break;
        case 5: meterra->getObjectSize(&object, block.data()); break;
        case 6: metertest::PumpQueued(); break;
        default: meterra->drawMsg(&object, block.data()); break;
        }
        ASSERT_TRUE(block.guardsIntact()) << "round " << round;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        host::HostObject object = canvas.object(static_cast<int32_t>(i));
        for (int n = 0; n < 200; ++n) meterra->uninit(&object, blocks[i].data());
    }

    // The table still works: a fresh meter draws its graph.
    meter::MeterSettings settings = settingsFor(meter::MONITOR_MEMORY, 1);
    settings.backColor = RGB(9, 9, 9);
    host::HostObject object = canvas.object(500);
    meterra->init(&object, &settings);
    meterra->drawMsg(&object, &settings);
    EXPECT_GT(canvas.count(RGB(9, 9, 9)), 0);
    EXPECT_GT(canvas.count(settings.meterColor), 0);
    meterra->uninit(&object, &settings);
}

}  // namespace
