// Trashwatch's measurement of the bin against the shell's own query of the
// same bin, at three sizes, and how its cost grows with the item count.
#include "bench/Figures.h"

#include "bench/SandboxTrash.h"
#include "common/Raii.h"
#include "recyclewatch/BinMeasure.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <vector>

namespace bench {

namespace {

// A failed query also yields 0, so a zero in the report does not by itself prove an empty bin.
uint64_t ShellItemCount() {
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    if (FAILED(SHQueryRecycleBinA(nullptr, &info))) return 0;
    return static_cast<uint64_t>(info.i64NumItems);
}

// Inserts from the right, so positions further left stay valid: 10000 gets its comma at index 2
// and becomes 10,000, while 500 starts at index 0 and is left alone.
std::string Thousands(int count) {
    std::string text = std::to_string(count);
    for (int i = static_cast<int>(text.size()) - 3; i > 0; i -= 3)
        text.insert(static_cast<size_t>(i), ",");
    return text;
}

}  // namespace

// Adds one row per bin size and then, if all sizes were measured, a row on growth. A refusal from
// the sandbox ends the run with a single row, before any bin is filled or queried.
void WatcherFigures(Report& report, const Effort& effort) {
    SandboxTrash trash;
    if (!trash.refusal().empty()) {
        report.add(
            Row{"Trashwatch measureRecycleBin", "-", "-", "-", "-", "not measured: " + trash.refusal()});
        return;
    }
    const common::ComApartment com;
    // A walk of 10,000 items takes seconds: fewer pairs, so the run stays short.
    Effort binEffort = effort;
    // Halves the budget in a copy, leaving the caller's effort as it was: 12 seconds become 6 in a
    // full run. At least three pairs are still timed, however long they take.
    binEffort.budgetSeconds = effort.budgetSeconds / 2;
    // The growth row indexes entries 1 and 2, so both lists need three sizes, with the larger ones
    // last.
    const std::vector<int> sizes =
        effort.smoke ? std::vector<int>{10, 50, 500} : std::vector<int>{10, 1000, 10000};
    std::vector<Comparison> results;
    for (int size : sizes) {
        if (!trash.fillTo(size)) {
            report.add(Row{"Trashwatch measureRecycleBin, " + Thousands(size) + " items", "-", "-", "-",
                           "-", "not measured: cannot create the sandboxed trash items"});
            // Leaving early keeps results shorter than sizes, which is what suppresses the growth
            // row below.
            break;
        }
        uint64_t bytes = 0;
        // Both counts are taken once, outside the timing, and printed side by side so that a
        // disagreement shows next to the times.
        const uint64_t counted = recyclewatch::measureRecycleBin(&bytes);
        const uint64_t shellCounted = ShellItemCount();
        // Neither side needs preparation, and each operation is one complete pass over the bin, so
        // the seconds reported are per pass.
        const Comparison comparison = Compare(Side{[] {
                                                       uint64_t total = 0;
                                                       recyclewatch::measureRecycleBin(&total);
                                                   },
                                                   nullptr},
                                              Side{[] { ShellItemCount(); }, nullptr}, binEffort);
        results.push_back(comparison);
        const std::string counts =
            "counted " + std::to_string(counted) + " / shell " + std::to_string(shellCounted);
        report.add(Row{"Trashwatch measureRecycleBin, " + Thousands(size) + " items (" + counts + ")",
                       Duration(comparison.candidateSeconds),
                       Duration(comparison.baselineSeconds) + ": SHQueryRecycleBinA, same bin",
                       Ratio(comparison.ratio), "report", "-"});
    }
    if (results.size() == sizes.size()) {
        // Linear cost: ten times the items, about ten times the time.
        const double items = static_cast<double>(sizes[2]) / sizes[1];
        // Compares medians per pass at the two larger sizes. Going from 0.2 s to 2.2 s is a growth
        // of 11.
        const double growth = results[2].candidateSeconds / results[1].candidateSeconds;
        const double shellGrowth = results[2].baselineSeconds / results[1].baselineSeconds;
        // The bound is one-sided with 30 percent of slack: for ten times the items, 11 passes and
        // 14 is missed, while growth well below 10 also passes.
        const bool linear = growth <= items * 1.3;
        report.add(Row{"Trashwatch measureRecycleBin growth, " + Thousands(sizes[1]) + " -> " +
                           Thousands(sizes[2]) + " items (x" + Fixed(items, 0) + ")",
                       "x" + Fixed(growth, 1), "x" + Fixed(shellGrowth, 1) + ": SHQueryRecycleBinA",
                       Ratio(growth / shellGrowth), "linear (about x" + Fixed(items, 0) + ")",
                       linear ? "met (at most linear)" : "MISSED"});
    }
}

}  // namespace bench
