// Timing by the performance counter: many repetitions per batch, candidate
// and baseline batches interleaved so that drift in machine load hits both,
// and the median over the pairs so that a stray busy moment does not count.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace bench {

double Now();  // seconds, from QueryPerformanceCounter
double Median(std::vector<double> values);

// CPU seconds used by this process so far, all threads. Under Wine the
// system's own figure (GetProcessTimes) counts in 10 ms clock ticks, too
// coarse for a 10 ms target, so there the kernel's clock is read instead.
double ProcessCpuSeconds();
// Which of the two clocks ProcessCpuSeconds reads.
const char* CpuClockName();
// CPU seconds of Wine's server process, which does part of the system's
// work for every program (in Windows that would be kernel time of the
// program); negative when it cannot be read. It serves the whole prefix.
double WineServerCpuSeconds();

// How hard to measure: the full run or the quick check run by the test suite.
struct Effort {
    double batchSeconds;   // aim of one batch; the repetitions are calibrated to it
    int pairs;             // candidate/baseline batch pairs
    double budgetSeconds;  // a comparison stops early past this, with at least 3 pairs
    double idleSeconds;    // length of each idle-cost window
    bool smoke;
};
Effort FullEffort();
Effort SmokeEffort();

struct Side {
    std::function<void()> operation;
    // Runs untimed before every batch of this side (switching hooks, state).
    std::function<void()> prepare;
};

struct Comparison {
    double candidateSeconds = 0;  // median seconds per operation
    double baselineSeconds = 0;
    double ratio = 0;  // median over pairs of candidate / baseline
    int pairs = 0;
};

Comparison Compare(const Side& candidate, const Side& baseline, const Effort& effort);

// As Compare, for operations that time themselves: each call runs one batch
// and returns its seconds per operation.
Comparison CompareBatches(const std::function<double()>& candidate,
                          const std::function<double()>& baseline, const Effort& effort);

// Median seconds per operation of one side alone (for figures without a baseline).
double TimeAlone(const Side& side, const Effort& effort);

}  // namespace bench
