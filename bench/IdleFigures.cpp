// What a loaded plug-in costs while nothing happens: process CPU time over a
// window in which the thread waits in its message loop, as Tesselon's does,
// against the same window with nothing loaded.
#include "bench/Figures.h"

#include "bench/BenchHost.h"
#include "bench/MeterIdleBaseline.h"
#include "host/HostContract.h"
#include "meter/MeterSettings.h"
#include "slider/SliderSettings.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PluginLibrary.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace bench {

namespace {

// CPU seconds spent in one window of time. A negative server value means that one of its two
// readings was unavailable, and Spent then leaves the server out of the text.
struct CpuSpent {
    double process = 0;
    double server = -1;  // Wine's server in the same window, when readable
};

// Takes the closing readings in the reverse order of IdleCpu's opening ones: process first, then
// server. The process interval therefore lies inside the server interval, and the work of reading
// the server's time is not charged to the process.
CpuSpent CpuBetween(double processBefore, double serverBefore) {
    CpuSpent spent;
    spent.process = ProcessCpuSeconds() - processBefore;
    const double serverAfter = WineServerCpuSeconds();
    if (serverBefore >= 0 && serverAfter >= 0) spent.server = serverAfter - serverBefore;
    return spent;
}

// CPU spent while the message loop runs for the window.
CpuSpent IdleCpu(double seconds) {
    // Messages left over from earlier work are handled before the clocks are read, so their cost
    // stays out of the window.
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

// For example, 0.05 s of CPU over a 5 s window gives 100 * 0.05 / 5, shown as 1.00% of a core.
std::string PercentOfCore(double cpu, double seconds) {
    return Fixed(100.0 * cpu / seconds, 2) + "% of a core";
}

// The slider's form runs its own loop inside TSConfig; thread timers, which
// that loop dispatches, take the CPU readings and then close the form.
struct FormWatch {
    double settleSeconds = 0.5;
    double windowSeconds = 0;
    // Negative means that the settling time has not yet ended; FormTimer uses this to recognise
    // its first tick.
    double cpuStart = -1;
    double serverStart = -1;
    CpuSpent spent;
    bool measured = false;
    bool closed = false;
};
// A timer callback gets no pointer of the caller's, so the state is reached through this global.
// It is set only while TSConfig runs; a tick dispatched after that finds null, kills its own timer
// and does nothing else.
FormWatch* formWatch = nullptr;

// Posts the close request instead of destroying the window, so the form's own loop handles it and
// TSConfig can return in the normal way. Returning TRUE keeps the enumeration going through the
// remaining top-level windows of the thread.
BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

BOOL CALLBACK DestroyThreadWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) DestroyWindow(window);
    return TRUE;
}

// Steps through three one-shot ticks, choosing the step from the state in formWatch. With a 0.5 s
// settling time and a 3 s window, the readings start at about 0.5 s and end at about 3.5 s, when
// the form is asked to close; a form still open at about 5.5 s has its windows destroyed.
void CALLBACK FormTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    // Windows timers repeat until killed, so each tick ends its own timer and the branch below
    // starts the next one if needed.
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

Row SliderFormIdle(const Effort& effort, const CpuSpent& baseline) {
    const std::string figure = "Idle: open Sliderra form";
    testsupport::PluginLibrary sliderra("Sliderra");
    slider::SliderSettings settings{};
    sliderra.defaults(nullptr, &settings);
    testsupport::DibCanvas canvas(static_cast<int>(settings.width) + 1,
                                  static_cast<int>(settings.height) + 1);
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
        return Row{figure,
                   "-",
                   "-",
                   "-",
                   "< 2% of a core",
                   "not measured: TSConfig returned without keeping a form open"};
    const double cpu = watch.spent.process;
    const double percent = 100.0 * cpu / effort.idleSeconds;
    return Row{figure,
               Spent(watch.spent) + ", " + PercentOfCore(cpu, effort.idleSeconds),
               Spent(baseline) + ": nothing loaded",
               Ratio(baseline.process > 0 ? cpu / baseline.process : 0),
               "< 2% of a core",
               Verdict(percent < 2.0)};
}

// Tesselon's first call right after loading the library: the watcher must
// not hold up the host's start. A fresh load per round, so every call is a first.
Row WatcherFirstEntry(const Effort& effort) {
    const std::string figure =
        "Trashwatch first entry point (TSGetPluginInfo right after load), no object";
    const int rounds = effort.smoke ? 2 : 15;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        testsupport::PluginLibrary watcher("Trashwatch");
        if (!watcher.getPluginInfo) break;
        int32_t size = 0, kind = 0;
        const char* description = nullptr;
        const double start = Now();
        watcher.getPluginInfo(&size, &description, &kind);
        times.push_back(Now() - start);
        RunMessageLoop(0.05);
    }
    if (times.empty()) return Row{figure, "-", "-", "-", "< 5 ms", "not measured: no TSGetPluginInfo"};
    const double slowest = *std::max_element(times.begin(), times.end());
    const double median = Median(times);
    return Row{figure + ", median of " + std::to_string(times.size()) + " loads",
               Duration(median) + " (slowest " + Duration(slowest) + ")",
               "-",
               "-",
               "< 5 ms",
               Verdict(median < 0.005)};
}

Row WatcherIdle(const Effort& effort, const CpuSpent& baseline) {
    const std::string figure = "Idle: Trashwatch loaded, no object";
    testsupport::PluginLibrary watcher("Trashwatch");
    // Tesselon's first call; the watcher's thread starts running after it.
    int32_t size = 0, kind = 0;
    const char* description = nullptr;
    if (watcher.getPluginInfo) watcher.getPluginInfo(&size, &description, &kind);
    RunMessageLoop(0.2);
    const CpuSpent spent = IdleCpu(effort.idleSeconds);
    const double extra = spent.process - baseline.process;
    return Row{figure,
               Spent(spent),
               Spent(baseline) + ": nothing loaded",
               Ratio(baseline.process > 0 ? spent.process / baseline.process : 0),
               "< 10 ms over " + Fixed(effort.idleSeconds, 1) + " s",
               Verdict(extra < 0.010) + " (" + Milli(extra) + " above baseline)"};
}

struct MetersSpent {
    CpuSpent spent;
    long draws = 0;
};

// N Meterra CPU graphs at a 300 ms poll, each redraw request answered with
// TSDrawMsg, as Tesselon does.
MetersSpent MeterraGraphsIdle(const Effort& effort, int graphs) {
    // Declared before the library, so the window exists before the first meter is initialised and
    // is destroyed after the library object.
    BenchHost host;
    testsupport::PluginLibrary meterra("Meterra");
    testsupport::DibCanvas canvas(60, 60);
    std::vector<meter::MeterSettings> blocks(static_cast<size_t>(graphs));
    std::vector<host::HostObject> objects;
    for (int i = 0; i < graphs; ++i) {
        meterra.defaults(nullptr, &blocks[i]);
        blocks[i].pollDelay = 300;
        objects.push_back(canvas.object(100 + i, i));
        meterra.init(&objects[i], &blocks[i]);
    }
    MetersSpent result;
    // The message's lParam carries the object id, which is looked up among the ids 100, 101 and so
    // on given out above. An id that matches no object is ignored and adds no draw.
    host.setHandler([&](UINT message, WPARAM, LPARAM id) {
        if (message != host::kRedrawRequest) return;
        for (int i = 0; i < graphs; ++i) {
            if (objects[i].id == static_cast<int32_t>(id)) {
                meterra.drawMsg(&objects[i], &blocks[i]);
                ++result.draws;
            }
        }
    });
    result.spent = IdleCpu(effort.idleSeconds);
    for (int i = 0; i < graphs; ++i) meterra.uninit(&objects[i], &blocks[i]);
    DrainMessages();
    return result;
}

// The baseline program's answer to the same traffic (MeterIdleBaseline).
MetersSpent BaselineGraphsIdle(const Effort& effort, int graphs) {
    BenchHost host;
    testsupport::DibCanvas canvas(60, 60);
    MeterIdleBaseline baseline(graphs, 100, 300, canvas.dc(), 60, 60);
    host.setHandler([&](UINT message, WPARAM, LPARAM id) {
        if (message == host::kRedrawRequest) baseline.draw(static_cast<int32_t>(id));
    });
    MetersSpent result;
    result.spent = IdleCpu(effort.idleSeconds);
    // Read before the final drain, so requests answered by that drain are not in the count.
    result.draws = baseline.draws();
    DrainMessages();
    return result;
}

double PerDraw(const MetersSpent& m) { return m.draws > 0 ? m.spent.process / m.draws : 0; }

void MetersIdle(Report& report, const Effort& effort) {
    const std::string figure = "Idle: ten Meterra CPU graphs at a 300 ms poll, each redraw answered";
    const std::string against =
        " against a program answering the same requests with the GDI floor picture, "
        "a PDH query and the memory status per draw";
    double ratios[2] = {0, 0};
    MetersSpent candidates[2];
    MetersSpent baselines[2];
    const int counts[2] = {10, 50};
    for (int k = 0; k < 2; ++k) {
        candidates[k] = MeterraGraphsIdle(effort, counts[k]);
        baselines[k] = BaselineGraphsIdle(effort, counts[k]);
        // Per draw: both sides answer what arrived in the window, which may
        // differ by a poll at its edges.
        ratios[k] = PerDraw(baselines[k]) > 0 ? PerDraw(candidates[k]) / PerDraw(baselines[k]) : 0;
        const std::string name =
            k == 0 ? figure : "Idle: fifty Meterra CPU graphs at a 300 ms poll, each redraw answered";
        report.add(Row{name + " (" + std::to_string(candidates[k].draws) + " draws)" + against,
                       Spent(candidates[k].spent) + ", " +
                           PercentOfCore(candidates[k].spent.process, effort.idleSeconds),
                       Spent(baselines[k].spent) + " (" + std::to_string(baselines[k].draws) +
                           " draws), " + PercentOfCore(baselines[k].spent.process, effort.idleSeconds),
                       Ratio(ratios[k]), k == 0 ? "<= 1.3 (per draw)" : "report",
                       k == 0 ? Verdict(ratios[k] <= 1.3) : "-"});
    }
    const double growth =
        candidates[0].spent.process > 0 ? candidates[1].spent.process / candidates[0].spent.process : 0;
    const double baselineGrowth =
        baselines[0].spent.process > 0 ? baselines[1].spent.process / baselines[0].spent.process : 0;
    report.add(Row{"Idle: Meterra CPU graphs, ten -> fifty (x5 the draws)", "x" + Fixed(growth, 2),
                   "x" + Fixed(baselineGrowth, 2) + ": the baseline program",
                   Ratio(baselineGrowth > 0 ? growth / baselineGrowth : 0), "report",
                   "per draw: " + Duration(PerDraw(candidates[0])) + " at ten, " +
                       Duration(PerDraw(candidates[1])) + " at fifty"});
}

}  // namespace

// The baseline must be taken before the rows below load their plug-ins. It serves the watcher and
// the slider form; the meter rows measure a baseline program of their own.
void IdleFigures(Report& report, const Effort& effort) {
    const CpuSpent baseline = IdleCpu(effort.idleSeconds);
    report.note("  (idle baseline: " + Spent(baseline) + " over " + Fixed(effort.idleSeconds, 1) +
                " s)");
    report.add(WatcherFirstEntry(effort));
    report.add(WatcherIdle(effort, baseline));
    report.add(SliderFormIdle(effort, baseline));
    MetersIdle(report, effort);
}

}  // namespace bench
