// Meterra's description, defaults, sizes, object table and poll timer,
// through the real DLL.
#include "tests/meter/MeterFixture.h"
#include "tests/meter/TimerWatch.h"
#include "tests/support/Deadline.h"
#include "tests/support/ImportTable.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using meter::MeterSettings;
using testsupport::ObjectRecord;

namespace {

using metertest::MeterFixture;

constexpr UINT kRedraw = host::kRedrawRequest;

// The intervals the plug-in sets its timers at, from its SetTimer import:
// which meter's delay the timer runs at is an argument, not a race between
// two timers that a busy machine can reorder.
std::vector<UINT> timerIntervals;
UINT_PTR WINAPI RecordedSetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC proc) {
    timerIntervals.push_back(interval);
    return SetTimer(window, id, interval, proc);
}

class TimerIntervals {
public:
    explicit TimerIntervals(HMODULE module) : module_(module) {
        timerIntervals.clear();
        real_ =
            testsupport::PatchImport(module_, "SetTimer", reinterpret_cast<void*>(&RecordedSetTimer));
    }
    ~TimerIntervals() {
        if (real_) testsupport::PatchImport(module_, "SetTimer", real_);
    }
    TimerIntervals(const TimerIntervals&) = delete;
    TimerIntervals& operator=(const TimerIntervals&) = delete;
    bool patched() const { return real_ != nullptr; }
    // The intervals set since the last call.
    std::vector<UINT> take() { return std::exchange(timerIntervals, {}); }

private:
    HMODULE module_;
    void* real_ = nullptr;
};

class MeterEntries : public MeterFixture {
protected:
    // The redraw requests posted so far, sliced into ticks: a tick posts
    // one request per live meter in table order, so it ends with the last
    // meter's id. Requests after the last such end belong to a tick seen
    // in part, and are left out.
    std::vector<std::vector<testsupport::PostedMessage>> ticks(LPARAM lastId) const {
        std::vector<std::vector<testsupport::PostedMessage>> whole;
        std::vector<testsupport::PostedMessage> current;
        for (const auto& message : mainWindow->messagesOf(kRedraw)) {
            current.push_back(message);
            if (message.lParam != lastId) continue;
            whole.push_back(current);
            current.clear();
        }
        return whole;
    }
    // Waits until `count` whole ticks have been posted.
    bool waitForTicks(size_t count, LPARAM lastId) {
        const std::string what = std::to_string(count) + " poll ticks";
        return testsupport::WaitFor(what.c_str(), [&] { return ticks(lastId).size() >= count; });
    }
    // Proves that no poll timer of this interval runs: a timer of the same
    // interval set now ticks twice while the plug-in's ticks not once.
    void expectNoPollTimer(UINT interval, const char* why) {
        const metertest::ThreadTimerTicks meterTicks;
        mainWindow->clear();
        const metertest::ReferenceTimer reference(interval);
        testsupport::WaitFor("two ticks of a timer of the poll's interval",
                             [&] { return reference.ticks() >= 2; });
        EXPECT_EQ(meterTicks.ticks(), 0) << why;
        EXPECT_TRUE(mainWindow->messagesOf(kRedraw).empty()) << why;
    }
};

TEST_F(MeterEntries, DescribesItselfAsADrawnObjectOf44Bytes) {
    int32_t size = 0, kind = 0;
    const char* description = nullptr;
    EXPECT_EQ(meterra->getPluginInfo(&size, &description, &kind), 1);
    EXPECT_EQ(size, 44);
    EXPECT_EQ(kind, 2);
    EXPECT_STREQ(description, "Halvane CPU, Memory, and Battery Meter Plugin.");
    EXPECT_EQ(meterra->entry("TSCommand"), nullptr);
}

TEST_F(MeterEntries, DefaultsFillWordsOneToTenAndLeaveTheSlot) {
    int32_t words[11];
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
    host::HostObject object = ObjectRecord(4, 9).dcWord(0x1234);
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
    host::HostObject objectA = ObjectRecord(11, 101), objectB = ObjectRecord(22, 202);
    TimerIntervals timers(meterra->module());
    ASSERT_TRUE(timers.patched());
    EXPECT_EQ(meterra->init(&objectA, &a), 1);
    EXPECT_EQ(meterra->init(&objectB, &b), 1);
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(b.slot, 1);
    EXPECT_EQ(timers.take(), std::vector<UINT>{300}) << "one timer, at the first meter's delay";

    ASSERT_TRUE(waitForTicks(3, 22));
    for (const auto& tick : ticks(22))
        EXPECT_EQ(tick,
                  (std::vector<testsupport::PostedMessage>{{kRedraw, 101, 11}, {kRedraw, 202, 22}}));
}

TEST_F(MeterEntries, RemovalKeepsTheTimerUntilTheLastAndANewFirstMeterRestartsIt) {
    MeterSettings a = settingsFor(meter::MONITOR_MEMORY, 1), b = a, c = a;
    a.pollDelay = 100;
    c.pollDelay = 1000;
    host::HostObject objectA = ObjectRecord(1, 1), objectB = ObjectRecord(2, 2),
                     objectC = ObjectRecord(3, 3);
    meterra->init(&objectA, &a);
    meterra->init(&objectB, &b);
    EXPECT_EQ(meterra->uninit(&objectA, &a), 1);
    EXPECT_EQ(b.slot, 1) << "slot is informational and not renumbered";
    ASSERT_TRUE(waitForTicks(2, 2));
    for (const auto& tick : ticks(2))
        EXPECT_EQ(tick, (std::vector<testsupport::PostedMessage>{{kRedraw, 2, 2}})) << "B alone";

    meterra->uninit(&objectB, &b);
    expectNoPollTimer(100, "the last removal kills the timer");

    TimerIntervals timers(meterra->module());
    ASSERT_TRUE(timers.patched());
    meterra->init(&objectC, &c);
    EXPECT_EQ(timers.take(), std::vector<UINT>{1000}) << "the new timer runs at C's delay";
    ASSERT_TRUE(waitForTicks(1, 3));
    EXPECT_EQ(mainWindow->messages()[0], (testsupport::PostedMessage{kRedraw, 3, 3}));
    meterra->uninit(&objectC, &c);
}

TEST_F(MeterEntries, UninitOfAnUnknownIdOrAnEmptyTableChangesNothing) {
    MeterSettings cpu = settingsFor(meter::MONITOR_CPU, 1);
    host::HostObject stranger = ObjectRecord(99);
    EXPECT_EQ(meterra->uninit(&stranger, &cpu), 1);

    host::HostObject object = ObjectRecord(5, 6);
    meterra->init(&object, &cpu);
    ASSERT_NE(GetModuleHandleA("pdh.dll"), nullptr);
    EXPECT_EQ(meterra->uninit(&stranger, &cpu), 1);
    EXPECT_NE(GetModuleHandleA("pdh.dll"), nullptr) << "no release for an unknown id";
    ASSERT_TRUE(waitForTicks(1, 5)) << "the meter is still polled";
    meterra->uninit(&object, &cpu);
}

TEST_F(MeterEntries, CpuSamplerIsSetUpByTheFirstCpuMeterAndReleasedByTheLast) {
    MeterSettings cpu1 = settingsFor(meter::MONITOR_CPU, 1), cpu2 = cpu1;
    host::HostObject first = ObjectRecord(1), second = ObjectRecord(2);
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
    meterra->uninit(&object, &settings);
    EXPECT_EQ(GetModuleHandleA("pdh.dll"), nullptr) << "the reference goes with the object";
}

TEST_F(MeterEntries, TheHundredAndFirstMeterIsRefusedAndDrawsNothing) {
    std::vector<MeterSettings> blocks(101, settingsFor(meter::MONITOR_MEMORY, 2));
    for (int i = 0; i < 100; ++i) {
        host::HostObject object = ObjectRecord(1000 + i);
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

    ASSERT_TRUE(waitForTicks(1, 1099));
    const auto tick = ticks(1099).back();
    ASSERT_EQ(tick.size(), 100u) << "the 101st meter is not polled";
    for (int i = 0; i < 100; ++i) EXPECT_EQ(tick[i].lParam, 1000 + i);
    for (int i = 0; i < 100; ++i) {
        host::HostObject object = ObjectRecord(1000 + i);
        meterra->uninit(&object, &blocks[i]);
    }
}

TEST_F(MeterEntries, UnloadingWithLiveMetersStopsTheTimer) {
    MeterSettings settings = settingsFor(meter::MONITOR_MEMORY, 1);
    settings.pollDelay = 50;
    host::HostObject object = ObjectRecord(1);
    meterra->init(&object, &settings);
    ASSERT_TRUE(waitForTicks(1, 1)) << "the timer runs before the unload";
    meterra->unload();
    // A surviving timer would call freed code here.
    mainWindow->clear();
    const metertest::ReferenceTimer reference(50);
    testsupport::WaitFor("two ticks of a timer of the poll's interval",
                         [&] { return reference.ticks() >= 2; });
    EXPECT_TRUE(mainWindow->messages().empty());
}

TEST_F(MeterEntries, NoPostWhenTheMainWindowIsGone) {
    MeterSettings settings = settingsFor(meter::MONITOR_MEMORY, 1);
    settings.pollDelay = 50;
    host::HostObject object = ObjectRecord(1);
    mainWindow.reset();
    // A post to a NULL window would arrive in this thread's queue as a
    // thread message.
    const metertest::ThreadTimerTicks meterTicks(kRedraw);
    meterra->init(&object, &settings);
    testsupport::WaitFor("three poll ticks", [&] { return meterTicks.ticks() >= 3; });
    EXPECT_EQ(meterTicks.threadMessages(), 0);
    meterra->uninit(&object, &settings);
}

}  // namespace
