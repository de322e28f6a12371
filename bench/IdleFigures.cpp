// What a loaded plug-in costs while nothing happens: process CPU time over a
// window in which the thread waits in its message loop, as Tesselon's does,
// against the same window with nothing loaded.
#include "bench/Figures.h"

#include "bench/BenchHost.h"
#include "host/HostContract.h"
#include "meter/MeterSettings.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PluginLibrary.h"

#include <windows.h>

#ifdef TS_BENCH_SLIDER_SETTINGS
#include "slider/SliderSettings.h"
#endif

#include <memory>
#include <vector>

namespace bench {

namespace {

struct CpuSpent {
    double process = 0;
    double server = -1;  // Wine's server in the same window, when readable
};

CpuSpent CpuBetween(double processBefore, double serverBefore) {
    CpuSpent spent;
    spent.process = ProcessCpuSeconds() - processBefore;
    const double serverAfter = WineServerCpuSeconds();
    if (serverBefore >= 0 && serverAfter >= 0) spent.server = serverAfter - serverBefore;
    return spent;
}

// CPU spent while the message loop runs for the window.
CpuSpent IdleCpu(double seconds) {
    DrainMessages();
    const double server = WineServerCpuSeconds();
    const double process = ProcessCpuSeconds();
    RunMessageLoop(seconds);
    return CpuBetween(process, server);
}

std::string Spent(const CpuSpent& spent) {
    std::string text = Milli(spent.process);
    if (spent.server >= 0) text += " (+" + Milli(spent.server) + " Wine server)";
    return text;
}

std::string PercentOfCore(double cpu, double seconds) { return Fixed(100.0 * cpu / seconds, 2) + "% of a core"; }

// The slider's form runs its own loop inside TSConfig; thread timers, which
// that loop dispatches, take the CPU readings and then close the form.
struct FormWatch {
    double settleSeconds = 0.5;
    double windowSeconds = 0;
    double cpuStart = -1;
    double serverStart = -1;
    CpuSpent spent;
    bool measured = false;
    bool closed = false;
};
FormWatch* formWatch = nullptr;

BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

BOOL CALLBACK DestroyThreadWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) DestroyWindow(window);
    return TRUE;
}

void CALLBACK FormTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (!formWatch) return;
    if (formWatch->cpuStart < 0) {
        formWatch->serverStart = WineServerCpuSeconds();
        formWatch->cpuStart = ProcessCpuSeconds();
        SetTimer(nullptr, 0, static_cast<UINT>(formWatch->windowSeconds * 1000), FormTimer);
    } else if (!formWatch->measured) {
        formWatch->spent = CpuBetween(formWatch->cpuStart, formWatch->serverStart);
        formWatch->measured = true;
        EnumThreadWindows(GetCurrentThreadId(), CloseThreadWindow, 0);
        SetTimer(nullptr, 0, 2000, FormTimer);
    } else {
        // The form ignored WM_CLOSE: take its windows down.
        EnumThreadWindows(GetCurrentThreadId(), DestroyThreadWindow, 0);
    }
}

#ifdef TS_BENCH_SLIDER_SETTINGS

Row SliderFormIdle(const Effort& effort, const CpuSpent& baseline) {
    const std::string figure = "Idle: open Sliderra form";
    if (!PluginBuilt("Sliderra")) return NotBuilt(figure, "Sliderra");
    testsupport::PluginLibrary sliderra("Sliderra");
    slider::SliderSettings settings{};
    sliderra.defaults(nullptr, &settings);
    testsupport::DibCanvas canvas(static_cast<int>(settings.width) + 1, static_cast<int>(settings.height) + 1);
    host::HostObject object = canvas.object(1);
    sliderra.init(&object, &settings);

    FormWatch watch;
    watch.windowSeconds = effort.idleSeconds;
    formWatch = &watch;
    SetTimer(nullptr, 0, static_cast<UINT>(watch.settleSeconds * 1000), FormTimer);
    sliderra.config(&object, &settings, nullptr);
    formWatch = nullptr;
    DrainMessages();
    sliderra.uninit(&object, &settings);
    if (!watch.measured)
        return Row{figure, "-", "-", "-", "< 2% of a core",
                   "not measurable yet: TSConfig returns without keeping a form open"};
    const double cpu = watch.spent.process;
    const double percent = 100.0 * cpu / effort.idleSeconds;
    return Row{figure, Spent(watch.spent) + ", " + PercentOfCore(cpu, effort.idleSeconds),
               Spent(baseline) + ": nothing loaded", Ratio(baseline.process > 0 ? cpu / baseline.process : 0),
               "< 2% of a core", Verdict(percent < 2.0)};
}

#else

Row SliderFormIdle(const Effort&, const CpuSpent&) {
    return Row{"Idle: open Sliderra form", "-", "-", "-", "< 2% of a core",
               "not measurable yet: Sliderra's settings block is not in this tree"};
}

#endif

Row WatcherIdle(const Effort& effort, const CpuSpent& baseline) {
    const std::string figure = "Idle: Trashwatch loaded, no object";
    if (!PluginBuilt("Trashwatch")) return NotBuilt(figure, "Trashwatch");
    testsupport::PluginLibrary watcher("Trashwatch");
    // Tesselon's first call; the watcher's thread starts running after it.
    int32_t size = 0, kind = 0;
    const char* description = nullptr;
    if (watcher.getPluginInfo) watcher.getPluginInfo(&size, &description, &kind);
    RunMessageLoop(0.2);
    const CpuSpent spent = IdleCpu(effort.idleSeconds);
    const double extra = spent.process - baseline.process;
    return Row{figure, Spent(spent), Spent(baseline) + ": nothing loaded",
               Ratio(baseline.process > 0 ? spent.process / baseline.process : 0),
               "< 10 ms over " + Fixed(effort.idleSeconds, 1) + " s",
               Verdict(extra < 0.010) + " (" + Milli(extra) + " above baseline)"};
}

Row TenMetersIdle(const Effort& effort, const CpuSpent& baseline) {
    const std::string figure = "Idle: ten Meterra CPU graphs at a 300 ms poll, each redraw answered";
    if (!PluginBuilt("Meterra")) return NotBuilt(figure, "Meterra");
    BenchHost host;
    testsupport::PluginLibrary meterra("Meterra");
    testsupport::DibCanvas canvas(60, 60);
    std::vector<meter::MeterSettings> blocks(10);
    std::vector<host::HostObject> objects;
    for (int i = 0; i < 10; ++i) {
        meterra.defaults(nullptr, &blocks[i]);
        blocks[i].pollDelay = 300;
        objects.push_back(canvas.object(100 + i, i));
        meterra.init(&objects[i], &blocks[i]);
    }
    long draws = 0;
    host.setHandler([&](UINT message, WPARAM, LPARAM id) {
        if (message != host::kRedrawRequest) return;
        for (int i = 0; i < 10; ++i) {
            if (objects[i].id == static_cast<int32_t>(id)) {
                meterra.drawMsg(&objects[i], &blocks[i]);
                ++draws;
            }
        }
    });
    const CpuSpent spent = IdleCpu(effort.idleSeconds);
    for (int i = 0; i < 10; ++i) meterra.uninit(&objects[i], &blocks[i]);
    DrainMessages();
    return Row{figure + " (" + std::to_string(draws) + " draws)",
               Spent(spent) + ", " + PercentOfCore(spent.process, effort.idleSeconds),
               Spent(baseline) + ": nothing loaded",
               Ratio(baseline.process > 0 ? spent.process / baseline.process : 0), "report", "-"};
}

}  // namespace

void IdleFigures(Report& report, const Effort& effort) {
    const CpuSpent baseline = IdleCpu(effort.idleSeconds);
    report.note("  (idle baseline: " + Spent(baseline) + " over " + Fixed(effort.idleSeconds, 1) + " s)");
    report.add(WatcherIdle(effort, baseline));
    report.add(SliderFormIdle(effort, baseline));
    report.add(TenMetersIdle(effort, baseline));
}

}  // namespace bench
