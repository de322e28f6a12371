// Meterra under low resources: every allocation, GDI and USER object and
// file or registry call the DLL makes fails in turn, at load, TSInit, draws,
// poll ticks, the configuration dialog and TSUninit. After each run, with
// injection off, the table holds exactly the live meters (one redraw request
// per live meter per tick), a later meter draws its bar, and nothing the DLL
// made is left behind.
#include "meter/MeterDialogIds.h"
#include "meter/MeterSettings.h"
#include "tests/meter/DialogDriver.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/FailureInjection.h"
#include "tests/support/Fuzz.h"
#include "tests/support/HostWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

namespace {

using meter::MeterSettings;
using testsupport::InjectedPlugin;
using testsupport::InjectionRun;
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
        settings.pollDelay = 20;
        settings.backColor = kBack;
        settings.meterColor = kMeter;
        return settings;
    }
    static host::HostObject objectFor(int32_t id) {
        host::HostObject object{};
        object.id = id;
        object.tag = id + 100;
        object.width = 200;
        object.height = 10;
        return object;
    }
    static void draw(InjectedPlugin& meterra, host::HostObject object, MeterSettings& settings,
                     testsupport::DibCanvas& canvas) {
        canvas.fill(RGB(1, 2, 3));
        object.dc = host::WordFromHandle(canvas.dc());
        EXPECT_EQ(meterra.drawMsg(&object, &settings), 1);
    }
    // The ids of the first poll tick's redraw requests (or of the first few,
    // when more came before the pump), each with how often it came.
    std::map<int32_t, int> oneTick() {
        testsupport::PumpMessages(std::chrono::milliseconds(0));
        mainWindow->clear();
        testsupport::PumpUntil([&] { return !mainWindow->messagesOf(host::kRedrawRequest).empty(); },
                               std::chrono::milliseconds(2000));
        std::map<int32_t, int> ids;
        // The requests of one tick are posted together: they are all in the queue now.
        testsupport::PumpMessages(std::chrono::milliseconds(0));
        const auto posted = mainWindow->messagesOf(host::kRedrawRequest);
        for (const auto& message : posted) {
            if (message.wParam != static_cast<WPARAM>(message.lParam + 100))
                ADD_FAILURE() << "tag of " << message.lParam;
            ++ids[static_cast<int32_t>(message.lParam)];
        }
        return ids;
    }
    // With injection off: the table holds exactly the live meters, and a
    // later meter draws a bar from the left in its colours.
    void checkTable(InjectedPlugin& meterra, std::map<int32_t, MeterSettings*> live) {
        MeterSettings later = block(meterra, meter::MONITOR_MEMORY, meter::STYLE_HORIZONTAL_BAR);
        later.showLabel = 0;
        host::HostObject laterObject = objectFor(99);
        ASSERT_EQ(meterra.init(&laterObject, &later), 1);
        live[99] = &later;
        const std::map<int32_t, int> posted = oneTick();
        std::map<int32_t, int> expected;
        const int ticks = posted.empty() ? 1 : posted.begin()->second;
        for (const auto& entry : live) expected[entry.first] = ticks;
        EXPECT_EQ(posted, expected) << "one redraw request per live meter and tick";
        testsupport::DibCanvas canvas(200, 10);
        draw(meterra, laterObject, later, canvas);
        const int bar = canvas.count(kMeter, 0, 5, 200, 6);
        EXPECT_EQ(canvas.count(kMeter, 0, 5, bar, 6) + canvas.count(kBack, bar, 5, 200, 6), 200)
            << "a bar of " << bar << " pixels from the left, the background after it";
        for (const auto& entry : live) {
            host::HostObject object = objectFor(entry.first);
            EXPECT_EQ(meterra.uninit(&object, entry.second), 1);
        }
        testsupport::PumpMessages(std::chrono::milliseconds(60));
        mainWindow->clear();
        testsupport::PumpMessages(std::chrono::milliseconds(60));
        EXPECT_TRUE(mainWindow->messagesOf(host::kRedrawRequest).empty()) << "no meter left to poll";
    }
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
                testsupport::PumpMessages(std::chrono::milliseconds(25));
            }
            EXPECT_EQ(meterra.uninit(&objectB, &b), 1);
            injection::Disarm();
            checkTable(meterra, {{1, &a}, {3, &c}});
        },
        [&](const InjectionRun& run) { testsupport::ExpectNothingLeftAfter(run); },
        testsupport::RunsPerFamily(3), testsupport::FamiliesBesideThreadLibrary());
    testsupport::PrintInjectionRuns("load, init, draw, poll, uninit", runs);
    EXPECT_FALSE(runs.empty());
}

TEST_F(MeterInjection, TheConfigurationDialogSurvivesEveryFailure) {
    const DWORD uiThread = GetCurrentThreadId();
    // A dialog makes many calls of some families, each run takes a while:
    // the runs spread over them, from the first call on.
    const int runsPerFamily = testsupport::ScaledCount(100) >= 100 ? 6 : 1;
    const auto runs = testsupport::RunWithEachFailure(
        [&] {
            InjectedPlugin meterra("Meterra");
            if (!testsupport::LoadedElseDisarm(meterra)) return;
            MeterSettings a = block(meterra, meter::MONITOR_MEMORY, meter::STYLE_HORIZONTAL_BAR);
            host::HostObject objectA = objectFor(1);
            meterra.init(&objectA, &a);
            // The user answers with OK if the dialog comes up; a dialog that
            // could not open ends TSConfig by itself.
            std::atomic<bool> returned{false};
            std::atomic<bool> okIgnored{false};
            std::thread user([&] {
                const DWORD start = GetTickCount();
                while (!returned.load()) {
                    // OK for five seconds; a dialog that stays up after that
                    // is cancelled, and the run fails, so that it cannot hang.
                    const bool late = GetTickCount() - start > 5000;
                    if (late) okIgnored = true;
                    for (HWND dialog : dialogs::ThreadWindows(uiThread, "Meterra Config"))
                        PostMessageA(dialog, WM_COMMAND, late ? IDCANCEL : IDOK, 0);
                    Sleep(20);
                }
            });
            MeterSettings edited = a;
            EXPECT_EQ(meterra.config(&objectA, &edited, nullptr), 1);
            returned = true;
            user.join();
            EXPECT_FALSE(okIgnored.load()) << "the dialog did not close on OK";
            injection::Disarm();
            checkTable(meterra, {{1, &a}});
        },
        [&](const InjectionRun& run) { testsupport::ExpectNothingLeftAfter(run); }, runsPerFamily,
        testsupport::FamiliesBesideThreadLibrary());
    testsupport::PrintInjectionRuns("configuration dialog", runs);
}

}  // namespace
