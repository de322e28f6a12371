// The long run's scaffolding, shared by the three plug-in drivers: the seed
// and the random source, every entry-point call counted, timed and kept in a
// log of the last 50, the injected failures switched on at a low random rate,
// GDI objects and handles read at the start and every 100,000 calls, the
// load/unload cycles, and the figures printed at the end. A failed check, a
// crash or a call that never returns prints the seed and the last 50 calls.
#pragma once

#include "common/Raii.h"
#include "host/HostContract.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/FailureInjection.h"
#include "tests/support/Fuzz.h"
#include "tests/support/HostWindow.h"
#include "tests/support/ResourceCounts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace soaktest {

struct Options {
    uint32_t seed = 0;
    bool seedGiven = false;
    long calls = 1000000;  // at least this many entry-point calls...
    double seconds = 0;    // ...and for at least this long
    int cycles = 1000;     // load/unload cycles after the calls
};
Options& CurrentOptions();

struct Counts {
    long calls;
    testsupport::GdiObjectCounts gdi;
    DWORD handles;
};

// One entry-point call, ready to show: what, for which object id, its result.
struct CallRecord {
    long number;
    const char* what;
    int32_t id;
    int64_t detail;
};

class Run {
public:
    explicit Run(const char* plugin);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    std::mt19937 random;
    unsigned below(unsigned n) { return n ? static_cast<unsigned>(random() % n) : 0; }
    bool chance(unsigned oneIn) { return below(oneIn) == 0; }

    // Whether the calls go on: fewer than asked, or not yet long enough,
    // and no check has failed.
    bool more() const;
    long calls() const { return calls_; }

    // One entry-point call: logged, timed and counted. The time of a
    // TSConfig (as long as the user keeps the window open) is kept apart.
    template <typename Call>
    int32_t call(const char* what, int32_t id, Call&& entry) {
        record(what, id, 0);
        const int64_t start = now();
        const int32_t result = entry();
        finishCall(what, now() - start, result);
        return result;
    }
    // Something done to the plug-in that is not a call (mouse input, a
    // message pump, the dialog's answer), logged among the calls.
    void note(const char* what, int64_t detail = 0) { record(what, 0, detail); }

    // The injected failures: on at a low random rate, off around dialogs
    // (a dialog that cannot open would only leave its driver waiting).
    void injectionOn();
    void injectionOff();
    long injected() const { return injected_; }

    // Process counts now. The calls' time and counts start at setStart,
    // after the driver's set-up (on the test machine a first dialog alone
    // takes seconds).
    Counts sample() const;
    void setStart();
    // The process ends the calls as it began: no growth of handles or of GDI
    // objects beside Wine's window DCs beyond kAllowedGrowth.
    void checkBalance(const char* when);

    // count times: load the plug-in, start objects, unload it with them
    // alive; cycle() returns how long the unload took in milliseconds.
    void cycles(int count, const std::function<double()>& cycle);

    // Prints the figures, one line that tools/soak reads and a summary.
    void report();

    static constexpr DWORD kAllowedGrowth = 16;

private:
    static int64_t now();
    static double milliseconds(int64_t ticks);
    void record(const char* what, int32_t id, int64_t detail);
    void finishCall(const char* what, int64_t ticks, int32_t result);
    void rearm();

    std::string plugin_;
    std::vector<testsupport::Family> families_;
    long calls_ = 0;
    long configs_ = 0;
    long injected_ = 0;
    long armedAt_ = 0;
    bool injecting_ = false;
    int64_t startTicks_;
    double callSeconds_ = 0;
    double longestMs_ = 0;
    std::string longestWhat_;
    double longestConfigMs_ = 0;
    Counts start_{};
    Counts end_{};
    std::vector<Counts> samples_;
    int cyclesDone_ = 0;
    double slowestUnloadMs_ = 0;
    Counts cyclesBefore_{};
    Counts cyclesAfter_{};
    // Set when the run ends; the watchdog watches until then.
    common::UniqueHandle ended_;
    std::thread watchdog_;
};

double MillisecondsOf(const std::function<void()>& action);

// What the drivers of the drawn plug-ins share: a fixed set of objects with
// ids 1..N, each with the block Tesselon keeps for it, drawn on one canvas,
// and their redraw requests answered as Tesselon answers them.
class DrawnObjects {
protected:
    DrawnObjects(Run& run, int objects, size_t blockSize);
    virtual ~DrawnObjects() = default;
    DrawnObjects(const DrawnObjects&) = delete;
    DrawnObjects& operator=(const DrawnObjects&) = delete;

    // The object a call for id gets, with the driver's own variations.
    virtual host::HostObject object(int id) = 0;
    // The object a requested redraw draws: the one Tesselon asked for.
    virtual host::HostObject requested(int id) { return object(id); }

    void uninit(int id);
    // Tesselon answers each redraw request with a draw of that object; a
    // request queued before its object's TSUninit is not answered.
    void pump();

    Run& run_;
    testsupport::HostWindow host_;
    testsupport::DibCanvas canvas_{64, 64};
    std::vector<testsupport::GuardedBlock> blocks_;
    std::unique_ptr<testsupport::InjectedPlugin> plugin_;
    std::set<int> live_;
};

// One plug-in's long run: the driver's calls, the balance after them, the
// load/unload cycles and the figures.
template <typename Driver>
void Soak(const char* plugin) {
    Run run(plugin);
    Driver driver(run);
    driver.calls();
    run.checkBalance("after the calls");
    run.cycles(CurrentOptions().cycles, [&] { return driver.cycle(); });
    run.report();
}

}  // namespace soaktest
