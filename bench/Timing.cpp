/*
 * Turns operations into median seconds per operation, and reads the CPU clocks. For Compare and
 * TimeAlone, Calibrate first fixes a repetition count for each side, and RunBatch then times
 * batches of that size. CompareBatches skips calibration, since its functions time themselves, and
 * shares ComparePairs with Compare. The choice of process clock is made once and kept in a static,
 * so later readings come from the same clock.
 */
#include "bench/Timing.h"

#include "bench/LinuxCalls.h"
#include "common/Raii.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

// Takes its own copy because sorting reorders it. An even count averages the middle two, so {4, 1,
// 3, 2} gives 2.5; an empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

namespace {

double SystemProcessTimes() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& time) {
        // A FILETIME counts units of 100 ns in two 32-bit halves, so one step of the high half is
        // worth 2^32 units, about 429.5 seconds.
        return (static_cast<double>(time.dwHighDateTime) * 4294967296.0 + time.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

bool UseKernelClock() {
    static const bool use = OnWineOverLinux() && KernelProcessClock() > 0;
    return use;
}

}  // namespace

double ProcessCpuSeconds() { return UseKernelClock() ? KernelProcessClock() : SystemProcessTimes(); }

const char* CpuClockName() {
    return UseKernelClock()
               ? "the kernel's process CPU clock (GetProcessTimes counts 10 ms ticks under Wine)"
               : "GetProcessTimes";
}

double WineServerCpuSeconds() {
    // Wine's server opens files for its programs, so /proc/self here is the
    // server itself; its one thread's run time is the first field.
    const common::UniqueFile file(CreateFileA("Z:\\proc\\self\\schedstat", GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                              0, nullptr));
    if (!file) return -1;
    char text[128] = "";
    DWORD read = 0;
    // One byte is held back for the terminator, so text[read] stays in bounds even when the buffer
    // fills. A failed read leaves the count at 0 and ends in -1.
    ReadFile(file.get(), text, sizeof text - 1, &read, nullptr);
    text[read] = 0;
    // strtod stops at the space after the first field, which is in nanoseconds: "2500000000 1200
    // 7" gives 2.5.
    return read > 0 ? std::strtod(text, nullptr) * 1e-9 : -1;
}

Effort FullEffort() { return Effort{0.010, 21, 12.0, 10.0, false}; }
// Three pairs is also the minimum the loops below insist on, so their budget check cannot shorten
// a smoke run.
Effort SmokeEffort() { return Effort{0.001, 3, 2.0, 0.3, true}; }

namespace {

void Prepare(const Side& side) {
    // An empty std::function throws when called, so a side without preparation must be skipped
    // here.
    if (side.prepare) side.prepare();
}

// Seconds for `count` repetitions.
double RunBatch(const Side& side, long count) {
    Prepare(side);
    const double start = Now();
    for (long i = 0; i < count; ++i) side.operation();
    return Now() - start;
}

// Repetitions that fill one batch: doubled from 1 until a batch lasts long
// enough, which also warms caches and lazily loaded code.
long Calibrate(const Side& side, const Effort& effort) {
    long count = 1;
    for (;;) {
        const double seconds = RunBatch(side, count);
        // Half the target is enough to stop, as the count is then scaled to fit. With a 10 ms
        // target and 1 µs per operation, 4096 repetitions fall short, 8192 pass, and the result is
        // about 10000. The cap on count ends the loop for operations too quick to register.
        if (seconds >= effort.batchSeconds / 2 || count >= (1L << 24)) {
            if (seconds <= 0) return count;
            const double perBatch = effort.batchSeconds / (seconds / count);
            // An operation longer than the target truncates to 0 here, and a batch needs at least
            // one repetition.
            return std::max(1L, static_cast<long>(perBatch));
        }
        count *= 2;
    }
}

// Pairs of timings, candidate and baseline, until the effort's pairs or its
// time budget are spent; each function times one batch and returns seconds.
Comparison ComparePairs(const std::function<double()>& candidate,
                        const std::function<double()>& baseline, const Effort& effort) {
    std::vector<double> candidateTimes, baselineTimes, ratios;
    const double start = Now();
    for (int pair = 0; pair < effort.pairs; ++pair) {
        // Alternating which side goes first cancels a steady drift as well.
        double c, b;
        if (pair % 2 == 0) {
            c = candidate();
            b = baseline();
        } else {
            b = baseline();
            c = candidate();
        }
        candidateTimes.push_back(c);
        baselineTimes.push_back(b);
        // A baseline of zero has no ratio, so this list can be shorter than the other two.
        if (b > 0) ratios.push_back(c / b);
        if (pair >= 2 && Now() - start > effort.budgetSeconds) break;
    }
    Comparison result;
    result.candidateSeconds = Median(candidateTimes);
    result.baselineSeconds = Median(baselineTimes);
    // The median of the ratios, not the ratio of the medians: pairs 10/5, 12/12 and 30/10 give 2,
    // where the medians 12 and 10 would give 1.2.
    result.ratio = Median(ratios);
    result.pairs = static_cast<int>(candidateTimes.size());
    return result;
}

}  // namespace

Comparison Compare(const Side& candidate, const Side& baseline, const Effort& effort) {
    // Each side gets its own count, so a quick one and a slow one both fill a batch; dividing by
    // that count makes the two comparable.
    const long candidateCount = Calibrate(candidate, effort);
    const long baselineCount = Calibrate(baseline, effort);
    return ComparePairs([&] { return RunBatch(candidate, candidateCount) / candidateCount; },
                        [&] { return RunBatch(baseline, baselineCount) / baselineCount; }, effort);
}

Comparison CompareBatches(const std::function<double()>& candidate,
                          const std::function<double()>& baseline, const Effort& effort) {
    candidate();  // warm both before the first pair counts
    baseline();
    return ComparePairs(candidate, baseline, effort);
}

double TimeAlone(const Side& side, const Effort& effort) {
    const long count = Calibrate(side, effort);
    std::vector<double> times;
    const double start = Now();
    for (int batch = 0; batch < effort.pairs; ++batch) {
        times.push_back(RunBatch(side, count) / count);
        if (batch >= 2 && Now() - start > effort.budgetSeconds / 2) break;
    }
    return Median(times);
}

}  // namespace bench
