// Meterra under low resources: every allocation, GDI and USER object and
// file or registry call the DLL makes fails in turn, at load, TSInit, draws,
// poll ticks, the configuration dialog and TSUninit. After each run, with
// injection off, the table holds exactly the live meters (one redraw request
// per live meter per tick), a later meter draws its bar, and nothing the DLL
// made is left behind. A source read that fails without writing repeats the
// last value read, and a read that succeeds is drawn as the source gave it.
#include "meter/MeterDialogIds.h"
#include "meter/MeterSettings.h"
#include "tests/meter/DialogDriver.h"
#include "tests/meter/TimerWatch.h"
#include "tests/support/Deadline.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/FailureInjection.h"
#include "tests/support/HostWindow.h"
#include "tests/support/ImportTable.h"
#include "tests/support/ObjectRecord.h"
#include "tests/support/PluginLibrary.h"

#include <pdh.h>
#include <pdhmsg.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

namespace dialogs = metertest::dialogs;
using meter::MeterSettings;
using testsupport::InjectedPlugin;
namespace injection = testsupport::injection;

constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kMeter = RGB(250, 200, 0);

class MeterInjection : public ::testing::Test {
protected:
    void SetUp() override { mainWindow = std::make_unique<testsupport::HostWindow>(); }
    void TearDown() override { mainWindow.reset(); }

    static MeterSettings block(InjectedPlugin& meterra, int32_t monitor, int32_t style) {
        MeterSettings settings{};
        meterra.defaults(nullptr, &settings);
        settings.monitor = monitor;
        settings.style = style;
        settings.width = 200;
        settings.height = 10;
        settings.pollDelay = kPollDelay;
        settings.backColor = kBack;
        settings.meterColor = kMeter;
        return settings;
    }
    static host::HostObject objectFor(int32_t id) {
        return testsupport::ObjectRecord(id, id + 100).size(200, 10);
    }
    static void draw(InjectedPlugin& meterra, host::HostObject object, MeterSettings& settings,
                     testsupport::DibCanvas& canvas) {
        canvas.fill(RGB(1, 2, 3));
        object.dc = host::WordFromHandle(canvas.dc());
        EXPECT_EQ(meterra.drawMsg(&object, &settings), 1);
    }
    // Lets the poll timer tick once: waits for its next redraw request, or,
    // when its creation failed and no timer runs, for two ticks of a timer
    // of the same interval started after it.
    void letThePollTimerTick() {
        const size_t before = mainWindow->messagesOf(host::kRedrawRequest).size();
        const metertest::ReferenceTimer sameInterval(kPollDelay);
        testsupport::WaitFor("a poll tick", [&] {
            return mainWindow->messagesOf(host::kRedrawRequest).size() > before ||
                   sameInterval.ticks() >= 2;
        });
    }
    // The poll ticks' redraw requests, sliced into ticks: each tick posts
    // the live meters in table order, so it ends with the newest meter's
    // id. The requests before the first such end and after the last belong
    // to ticks seen in part, and are left out.
    std::vector<std::vector<int32_t>> wholeTicks(int32_t newest, int count) {
        mainWindow->clear();
        testsupport::WaitFor("redraw requests of several poll ticks", [&] {
            int ends = 0;
            for (const auto& message : mainWindow->messagesOf(host::kRedrawRequest))
                ends += message.lParam == newest;
            return ends > count;
        });
        std::vector<std::vector<int32_t>> ticks;
        std::vector<int32_t> current;
        bool started = false;
        for (const auto& message : mainWindow->messagesOf(host::kRedrawRequest)) {
            const auto id = static_cast<int32_t>(message.lParam);
            if (message.wParam != static_cast<WPARAM>(id + 100)) ADD_FAILURE() << "tag of " << id;
            if (started) current.push_back(id);
            if (id != newest) continue;
            if (started) ticks.push_back(current);
            current.clear();
            started = true;
        }
        return ticks;
    }
    // With injection off: the table holds exactly the live meters, in the
    // order of their TSInit calls, and a later meter draws a bar from the
    // left in its colours; the last removal stops the poll timer.
    void checkTable(InjectedPlugin& meterra, std::vector<std::pair<int32_t, MeterSettings*>> live) {
        MeterSettings later = block(meterra, meter::MONITOR_MEMORY, meter::STYLE_HORIZONTAL_BAR);
        later.showLabel = 0;
        host::HostObject laterObject = objectFor(99);
        ASSERT_EQ(meterra.init(&laterObject, &later), 1);
        live.emplace_back(99, &later);
        std::vector<int32_t> tick;
        for (const auto& entry : live) tick.push_back(entry.first);
        for (const auto& posted : wholeTicks(99, 3))
            EXPECT_EQ(posted, tick) << "one redraw request per live meter and tick, in table order";
        testsupport::DibCanvas canvas(200, 10);
        draw(meterra, laterObject, later, canvas);
        const int bar = canvas.count(kMeter, 0, 5, 200, 6);
        EXPECT_EQ(canvas.count(kMeter, 0, 5, bar, 6) + canvas.count(kBack, bar, 5, 200, 6), 200)
            << "a bar of " << bar << " pixels from the left, the background after it";
        for (const auto& entry : live) {
            host::HostObject object = objectFor(entry.first);
            EXPECT_EQ(meterra.uninit(&object, entry.second), 1);
        }
        // No meter is left to poll: a timer of the poll's interval ticks
        // twice, and no request comes.
        metertest::PumpQueued();
        mainWindow->clear();
        const metertest::ReferenceTimer sameInterval(kPollDelay);
        testsupport::WaitFor("two ticks of a timer of the poll's interval",
                             [&] { return sameInterval.ticks() >= 2; });
        EXPECT_TRUE(mainWindow->messagesOf(host::kRedrawRequest).empty()) << "no meter left to poll";
    }
    static constexpr UINT kPollDelay = 20;
    std::unique_ptr<testsupport::HostWindow> mainWindow;
};

TEST_F(MeterInjection, LoadInitDrawPollAndUninitSurviveEveryFailure) {
    const auto runs = testsupport::RunWithEachFailure(
        [&] {
            InjectedPlugin meterra("Meterra");
            if (!testsupport::LoadedElseDisarm(meterra)) return;
            int32_t size = 0, kind = 0;
            const char* text = nullptr;
            EXPECT_EQ(meterra.getPluginInfo(&size, &text, &kind), 1);
            MeterSettings a = block(meterra, meter::MONITOR_CPU, meter::STYLE_GRAPH);
            MeterSettings b = block(meterra, meter::MONITOR_MEMORY, meter::STYLE_HORIZONTAL_BAR);
            MeterSettings c = block(meterra, meter::MONITOR_BATTERY, meter::STYLE_VERTICAL_BAR);
            host::HostObject objectA = objectFor(1), objectB = objectFor(2), objectC = objectFor(3);
            EXPECT_EQ(meterra.init(&objectA, &a), 1);
            EXPECT_EQ(meterra.init(&objectB, &b), 1);
            EXPECT_EQ(meterra.init(&objectC, &c), 1);
            EXPECT_EQ(meterra.getObjectSize(&objectA, &a), 1);
            testsupport::DibCanvas canvas(200, 10);
            for (int tick = 0; tick < 2; ++tick) {
                draw(meterra, objectA, a, canvas);
                draw(meterra, objectB, b, canvas);
                draw(meterra, objectC, c, canvas);
                letThePollTimerTick();
            }
            EXPECT_EQ(meterra.uninit(&objectB, &b), 1);
            injection::Disarm();
            checkTable(meterra, {{1, &a}, {3, &c}});
        },
        testsupport::RunsPerFamily(3), testsupport::FamiliesBesideThreadLibrary());
    testsupport::PrintInjectionRuns("load, init, draw, poll, uninit", runs);
    EXPECT_FALSE(runs.empty());
}

TEST_F(MeterInjection, TheConfigurationDialogSurvivesEveryFailure) {
    const DWORD uiThread = GetCurrentThreadId();
    // A dialog makes many calls of some families, each run takes a while:
    // the runs spread over them, from the first call on.
    const int runsPerFamily = testsupport::RunsPerFamily(1, 6);
    const auto runs = testsupport::RunWithEachFailure(
        [&] {
            InjectedPlugin meterra("Meterra");
            if (!testsupport::LoadedElseDisarm(meterra)) return;
            MeterSettings a = block(meterra, meter::MONITOR_MEMORY, meter::STYLE_HORIZONTAL_BAR);
            host::HostObject objectA = objectFor(1);
            meterra.init(&objectA, &a);
            // The user answers with OK if the dialog comes up; a dialog that
            // could not open ends TSConfig by itself.
            testsupport::ModalDriver user(
                [&] {
                    HWND dialog = nullptr;
                    dialogs::WaitUntil("the dialog, or TSConfig's return without one", [&] {
                        const auto shown = dialogs::ThreadWindows(uiThread, "Meterra Config");
                        dialog = shown.empty() ? nullptr : shown.front();
                        return dialog != nullptr;
                    });
                    if (dialog) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                },
                [&] {
                    for (HWND dialog : dialogs::ThreadWindows(uiThread, "Meterra Config"))
                        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                });
            MeterSettings edited = a;
            EXPECT_EQ(meterra.config(&objectA, &edited, nullptr), 1);
            user.callReturned();
            injection::Disarm();
            checkTable(meterra, {{1, &a}});
        },
        runsPerFamily, testsupport::FamiliesBesideThreadLibrary());
    testsupport::PrintInjectionRuns("configuration dialog", runs);
}

// The sources a meter reads, put in front of the DLL through its imports:
// each answers the set value, or fails the way the platform does, leaving its
// output record untouched.
struct FakeSource {
    bool fails = false;
    BYTE value = 0;
    int calls = 0;
};
FakeSource source;

BOOL WINAPI FakeGetSystemPowerStatus(LPSYSTEM_POWER_STATUS status) {
    ++source.calls;
    if (source.fails) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    *status = SYSTEM_POWER_STATUS{};
    status->ACLineStatus = 0;
    status->BatteryFlag = 1;
    status->BatteryLifePercent = source.value;
    return TRUE;
}

PDH_STATUS WINAPI FakePdhGetFormattedCounterValue(PDH_HCOUNTER, DWORD, LPDWORD,
                                                  PPDH_FMT_COUNTERVALUE value) {
    ++source.calls;
    if (source.fails) return PDH_INVALID_DATA;
    value->CStatus = PDH_CSTATUS_VALID_DATA;
    value->longValue = source.value;
    return ERROR_SUCCESS;
}

// The counter library is loaded by name at run time: its formatting call is
// reached through the DLL's GetProcAddress.
FARPROC(WINAPI* realGetProcAddress)(HMODULE, LPCSTR) = nullptr;
FARPROC WINAPI FakeGetProcAddress(HMODULE module, LPCSTR name) {
    if (!IS_INTRESOURCE(name) && std::strcmp(name, "PdhGetFormattedCounterValue") == 0)
        return reinterpret_cast<FARPROC>(&FakePdhGetFormattedCounterValue);
    return realGetProcAddress(module, name);
}

// A bar 100 pixels wide: its length in pixels is the sample.
MeterSettings HundredPixelBar(testsupport::PluginLibrary& meterra, int32_t monitor) {
    MeterSettings settings{};
    meterra.defaults(nullptr, &settings);
    settings.monitor = monitor;
    settings.style = meter::STYLE_HORIZONTAL_BAR;
    settings.width = 100;
    settings.height = 10;
    settings.showLabel = 0;
    settings.backColor = kBack;
    settings.meterColor = kMeter;
    return settings;
}

int DrawnBar(testsupport::PluginLibrary& meterra, testsupport::DibCanvas& canvas,
             host::HostObject& object, MeterSettings& settings) {
    canvas.fill(RGB(1, 2, 3));
    EXPECT_EQ(meterra.drawMsg(&object, &settings), 1);
    return canvas.count(kMeter, 0, 5, 100, 6);
}

class MeterFailedRead : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override { mainWindow = std::make_unique<testsupport::HostWindow>(); }
    void TearDown() override { mainWindow.reset(); }
    std::unique_ptr<testsupport::HostWindow> mainWindow;
};

// A battery that read 80 % keeps showing 80 % when one read fails; a failed
// read right after a meter's TSInit shows 0, the records being zeroed there.
TEST_P(MeterFailedRead, RepeatsThePreviousSampleAndZeroAfterTsInit) {
    const int32_t monitor = GetParam();
    testsupport::PluginLibrary meterra("Meterra");
    ASSERT_TRUE(meterra.loaded());
    void* realPower = testsupport::PatchImport(meterra.module(), "GetSystemPowerStatus",
                                               reinterpret_cast<void*>(&FakeGetSystemPowerStatus));
    realGetProcAddress = reinterpret_cast<FARPROC(WINAPI*)(HMODULE, LPCSTR)>(testsupport::PatchImport(
        meterra.module(), "GetProcAddress", reinterpret_cast<void*>(&FakeGetProcAddress)));
    ASSERT_NE(realPower, nullptr) << "Meterra imports GetSystemPowerStatus";
    ASSERT_NE(realGetProcAddress, nullptr) << "Meterra imports GetProcAddress";
    source = FakeSource{};

    MeterSettings settings = HundredPixelBar(meterra, monitor);
    testsupport::DibCanvas canvas(100, 10);
    host::HostObject object = canvas.object(1);
    const auto drawnBar = [&] {
        const int callsBefore = source.calls;
        const int bar = DrawnBar(meterra, canvas, object, settings);
        EXPECT_EQ(source.calls, callsBefore + 1) << "one read per draw";
        return bar;
    };
    ASSERT_EQ(meterra.init(&object, &settings), 1);

    const struct {
        const char* step;
        bool fails;
        BYTE value;
        bool initOther;  // another meter's TSInit comes first
        int bar;
    } steps[] = {
        {"a read of 80", false, 80, false, 80},
        {"a failed read after 80", true, 0, false, 80},
        {"a second failed read", true, 0, false, 80},
        {"a read of 35", false, 35, false, 35},
        {"a failed read after another meter's TSInit", true, 0, true, 0},
        {"a read of 60", false, 60, false, 60},
        {"a failed read after 60", true, 0, false, 60},
    };
    MeterSettings other = settings;
    other.monitor = meter::MONITOR_MEMORY;
    host::HostObject otherObject = object;
    otherObject.id = 2;
    for (const auto& step : steps) {
        if (step.initOther) {
            EXPECT_EQ(meterra.init(&otherObject, &other), 1);
            EXPECT_EQ(meterra.uninit(&otherObject, &other), 1);
        }
        source.fails = step.fails;
        source.value = step.value;
        EXPECT_EQ(drawnBar(), step.bar) << step.step;
    }
    EXPECT_EQ(meterra.uninit(&object, &settings), 1);
    testsupport::PatchImport(meterra.module(), "GetSystemPowerStatus", realPower);
    testsupport::PatchImport(meterra.module(), "GetProcAddress",
                             reinterpret_cast<void*>(realGetProcAddress));
}

INSTANTIATE_TEST_SUITE_P(Sources, MeterFailedRead,
                         ::testing::Values(meter::MONITOR_CPU, meter::MONITOR_BATTERY),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == meter::MONITOR_CPU ? "CounterFormatting"
                                                                     : "PowerStatus";
                         });

// The memory load as the DLL's GlobalMemoryStatus import reports it, in place
// of this machine's, whose load may well be even.
DWORD reportedMemoryLoad = 0;
void WINAPI FakeGlobalMemoryStatus(LPMEMORYSTATUS status) {
    GlobalMemoryStatus(status);
    status->dwMemoryLoad = reportedMemoryLoad;
}

TEST(MeterMemoryRead, TheSampleIsTheReportedLoadToTheLowestBit) {
    testsupport::HostWindow mainWindow;
    testsupport::PluginLibrary meterra("Meterra");
    ASSERT_TRUE(meterra.loaded());
    void* real = testsupport::PatchImport(meterra.module(), "GlobalMemoryStatus",
                                          reinterpret_cast<void*>(&FakeGlobalMemoryStatus));
    ASSERT_NE(real, nullptr) << "Meterra imports GlobalMemoryStatus";
    MeterSettings settings = HundredPixelBar(meterra, meter::MONITOR_MEMORY);
    testsupport::DibCanvas canvas(100, 10);
    host::HostObject object = canvas.object(1);
    ASSERT_EQ(meterra.init(&object, &settings), 1);
    for (const DWORD load : {37u, 1u, 99u, 64u, 0u, 100u}) {
        reportedMemoryLoad = load;
        EXPECT_EQ(DrawnBar(meterra, canvas, object, settings), static_cast<int>(load))
            << "a reported load of " << load << " %";
    }
    EXPECT_EQ(meterra.uninit(&object, &settings), 1);
    testsupport::PatchImport(meterra.module(), "GlobalMemoryStatus", real);
}

}  // namespace
