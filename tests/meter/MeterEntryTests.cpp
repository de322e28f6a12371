// Meterra's description, defaults, sizes, object table and poll timer,
// through the real DLL.
#include "tests/meter/MeterFixture.h"

#include <cstring>
#include <string>

using namespace std::chrono_literals;
using meter::MeterSettings;

namespace {

// Calls the plug-in's entry points with settings blocks and object records built here, and judges
// the effects by the words written back, the redraw requests the main window recorded, the
// SetTimer intervals and whether pdh.dll is loaded. Requests are sliced into ticks by the id that
// ends a tick, so a test must pass the id of the live meter initialised last. That polling has
// stopped is shown against a second timer of the same interval, not by a fixed sleep.
constexpr UINT kRedraw = host::kRedrawRequest;

class MeterEntries : public MeterFixture {};

TEST_F(MeterEntries, DescribesItselfAsADrawnObjectOf44Bytes) {
    int32_t size = 0, kind = 0;
    const char* description = nullptr;
    EXPECT_EQ(meterra->getPluginInfo(&size, &description, &kind), 1);
    // The eleven 32-bit words that the defaults test checks: 11 * 4 = 44.
    EXPECT_EQ(size, 44);
    EXPECT_EQ(kind, 2);
    EXPECT_STREQ(description, "Halvane CPU, Memory, and Battery Meter Plugin.");
    EXPECT_EQ(meterra->entry("TSCommand"), nullptr);
}

TEST_F(MeterEntries, DefaultsFillWordsOneToTenAndLeaveTheSlot) {
    int32_t words[11];
    // Each word starts as 0xEEEEEEEE, so one the plug-in fails to write cannot pass for a default,
    // not even for a 0. Word 0 then gets 7 and must still hold it afterwards.
    std::memset(words, 0xEE, sizeof words);
    words[0] = 7;
    EXPECT_EQ(meterra->defaults(nullptr, words), 1);
    const int32_t expected[11] = {7, 60, 60, 300, 1, 0, 0, 0x00FF00FF, 0x00FFFFFF, 1, 1};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i;
}

TEST_F(MeterEntries, ObjectSizeComesFromTheBlockAndNothingElseChanges) {
    MeterSettings settings = defaults();
    settings.width = 120;
    settings.height = 30;
    host::HostObject object = objectWithId(4, 9);
    object.dc = 0x1234;
    EXPECT_EQ(meterra->getObjectSize(&object, &settings), 1);
    EXPECT_EQ(object.width, 120);
    EXPECT_EQ(object.height, 30);
    EXPECT_EQ(object.id, 4);
    EXPECT_EQ(object.tag, 9);
    EXPECT_EQ(object.dc, 0x1234u);
}

TEST_F(MeterEntries, TimerPostsOneRequestPerMeterInTableOrderAtTheFirstMetersDelay) {
    MeterSettings a = settingsFor(meter::MONITOR_MEMORY, 1);
    MeterSettings b = settingsFor(meter::MONITOR_MEMORY, 1);
    a.pollDelay = 300;
    b.pollDelay = 1000;
    host::HostObject objectA = objectWithId(11, 101), objectB = objectWithId(22, 202);
    EXPECT_EQ(meterra->init(&objectA, &a), 1);
    EXPECT_EQ(meterra->init(&objectB, &b), 1);
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(b.slot, 1);

    testsupport::PumpMessages(1000ms);
    const auto posted = mainWindow->messagesOf(kRedraw);
    ASSERT_GE(posted.size(), 4u) << "a 300 ms timer ticks about three times a second";
    EXPECT_LE(posted.size(), 8u);
    ASSERT_EQ(posted.size() % 2, 0u);
    for (size_t i = 0; i < posted.size(); i += 2) {
        EXPECT_EQ(posted[i], (testsupport::PostedMessage{kRedraw, 101, 11}));
        EXPECT_EQ(posted[i + 1], (testsupport::PostedMessage{kRedraw, 202, 22}));
    }
}

TEST_F(MeterEntries, RemovalKeepsTheTimerUntilTheLastAndANewFirstMeterRestartsIt) {
    MeterSettings a = settingsFor(meter::MONITOR_MEMORY, 1), b = a, c = a;
    a.pollDelay = 100;
    c.pollDelay = 1000;
    host::HostObject objectA = objectWithId(1, 1), objectB = objectWithId(2, 2),
                     objectC = objectWithId(3, 3);
    meterra->init(&objectA, &a);
    meterra->init(&objectB, &b);
    EXPECT_EQ(meterra->uninit(&objectA, &a), 1);
    EXPECT_EQ(b.slot, 1) << "slot is informational and not renumbered";
    testsupport::PumpMessages(350ms);
    auto posted = mainWindow->messagesOf(kRedraw);
    ASSERT_FALSE(posted.empty());
    for (const auto& m : posted) EXPECT_EQ(m.lParam, 2);

    meterra->uninit(&objectB, &b);
    testsupport::PumpMessages(50ms);
    mainWindow->clear();
    testsupport::PumpMessages(300ms);
    EXPECT_TRUE(mainWindow->messagesOf(kRedraw).empty()) << "the last removal kills the timer";

    meterra->init(&objectC, &c);
    const DWORD start = GetTickCount();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !mainWindow->messages().empty(); }, 3000ms));
    EXPECT_GE(GetTickCount() - start, 900u) << "the new timer runs at C's 1000 ms";
    EXPECT_EQ(mainWindow->messages()[0], (testsupport::PostedMessage{kRedraw, 3, 3}));
    meterra->uninit(&objectC, &c);
}

TEST_F(MeterEntries, UninitOfAnUnknownIdOrAnEmptyTableChangesNothing) {
    MeterSettings cpu = settingsFor(meter::MONITOR_CPU, 1);
    host::HostObject stranger = objectWithId(99);
    EXPECT_EQ(meterra->uninit(&stranger, &cpu), 1);

    host::HostObject object = objectWithId(5, 6);
    meterra->init(&object, &cpu);
    ASSERT_NE(GetModuleHandleA("pdh.dll"), nullptr);
    EXPECT_EQ(meterra->uninit(&stranger, &cpu), 1);
    EXPECT_NE(GetModuleHandleA("pdh.dll"), nullptr) << "no release for an unknown id";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !mainWindow->messages().empty(); }, 2000ms));
    meterra->uninit(&object, &cpu);
}

TEST_F(MeterEntries, CpuSamplerIsSetUpByTheFirstCpuMeterAndReleasedByTheLast) {
    MeterSettings cpu1 = settingsFor(meter::MONITOR_CPU, 1), cpu2 = cpu1;
    host::HostObject first = objectWithId(1), second = objectWithId(2);
    ASSERT_EQ(GetModuleHandleA("pdh.dll"), nullptr);
    meterra->init(&first, &cpu1);
    meterra->init(&second, &cpu2);
    meterra->uninit(&first, &cpu1);
    ASSERT_NE(GetModuleHandleA("pdh.dll"), nullptr) << "the second meter still samples";
    testsupport::DibCanvas canvas(60, 60);
    host::HostObject drawn = canvas.object(2);
    EXPECT_EQ(meterra->drawMsg(&drawn, &cpu2), 1);
    meterra->uninit(&second, &cpu2);
    EXPECT_EQ(GetModuleHandleA("pdh.dll"), nullptr);
}

TEST_F(MeterEntries, AMeterSwitchedToCpuAfterInitSetsTheSamplerUpOnFirstUse) {
    MeterSettings settings = settingsFor(meter::MONITOR_MEMORY, 2);
    testsupport::DibCanvas canvas(60, 60);
    host::HostObject object = canvas.object(8);
    meterra->init(&object, &settings);
    EXPECT_EQ(GetModuleHandleA("pdh.dll"), nullptr);
    settings.monitor = meter::MONITOR_CPU;  // as the configuration dialog does
    meterra->drawMsg(&object, &settings);
    EXPECT_NE(GetModuleHandleA("pdh.dll"), nullptr);
    settings.monitor = meter::MONITOR_MEMORY;  // and back again before removal
    // The block says memory again although the draw set the CPU sampler up. A release decided by
    // the block's monitor at this point would leave pdh.dll loaded.
    meterra->uninit(&object, &settings);
    EXPECT_EQ(GetModuleHandleA("pdh.dll"), nullptr) << "the reference goes with the object";
}

TEST_F(MeterEntries, TheHundredAndFirstMeterIsRefusedAndDrawsNothing) {
    std::vector<MeterSettings> blocks(101, settingsFor(meter::MONITOR_MEMORY, 2));
    for (int i = 0; i < 100; ++i) {
        host::HostObject object = objectWithId(1000 + i);
        meterra->init(&object, &blocks[i]);
        EXPECT_EQ(blocks[i].slot, i);
    }
    blocks[100].slot = -7;
    testsupport::DibCanvas canvas(20, 20);
    canvas.fill(RGB(1, 2, 3));
    host::HostObject extra = canvas.object(5000);
    EXPECT_EQ(meterra->init(&extra, &blocks[100]), 1);
    EXPECT_EQ(blocks[100].slot, -7) << "refused: no entry, no slot";
    EXPECT_EQ(meterra->drawMsg(&extra, &blocks[100]), 1);
    EXPECT_EQ(canvas.count(RGB(1, 2, 3)), 400) << "an object without an entry draws nothing";

    testsupport::PumpUntil([&] { return mainWindow->messages().size() >= 100; }, 2000ms);
    const auto posted = mainWindow->messagesOf(kRedraw);
    ASSERT_GE(posted.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(posted[i].lParam, 1000 + i);
    for (int i = 0; i < 100; ++i) {
        host::HostObject object = objectWithId(1000 + i);
        meterra->uninit(&object, &blocks[i]);
    }
}

TEST_F(MeterEntries, UnloadingWithLiveMetersStopsTheTimer) {
    MeterSettings settings = settingsFor(meter::MONITOR_MEMORY, 1);
    settings.pollDelay = 50;
    host::HostObject object = objectWithId(1);
    meterra->init(&object, &settings);
    meterra->unload();
    mainWindow->clear();
    testsupport::PumpMessages(300ms);  // a surviving timer would call freed code here
    EXPECT_TRUE(mainWindow->messages().empty());
}

TEST_F(MeterEntries, NoPostWhenTheMainWindowIsGone) {
    MeterSettings settings = settingsFor(meter::MONITOR_MEMORY, 1);
    settings.pollDelay = 50;
    host::HostObject object = objectWithId(1);
    mainWindow.reset();
    meterra->init(&object, &settings);
    bool strayRequest = false;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 300) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A post to a NULL window would arrive here as a thread message.
            if (msg.message == kRedraw) strayRequest = true;
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
    EXPECT_FALSE(strayRequest);
    meterra->uninit(&object, &settings);
}

}  // namespace
