// The benchmark: every figure against a baseline measured in the same run,
// printed as one table and, with --out, written as a Markdown file.
//   tsbench [--smoke] [--out FILE] [--x86 DIR]
// --smoke runs every figure with a tiny effort, to prove the program works;
// its numbers mean nothing. TS_PLUGIN_DIR names the 64-bit DLLs' folder.
#include "bench/Figures.h"

#include "tests/support/PluginLibrary.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace bench {

// Walks the size of the first canvas, so the reference must be at least as large. A pixel counts
// once however much its colour differs.
std::string SamePicture(const testsupport::DibCanvas& drawn, const testsupport::DibCanvas& reference) {
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != reference.pixel(x, y)) ++differing;
    return differing == 0 ? "same picture" : "picture differs in " + std::to_string(differing) + " px";
}

}  // namespace bench

namespace {

// An empty out means that the report goes to the console alone; an empty x86 makes the size rows
// say that they were not measured.
struct Options {
    bool smoke = false;
    std::string out;
    std::string x86;
};

// Unknown arguments are ignored, and so is --out or --x86 when it comes last without a value. The
// word after either option is taken as its value whatever it looks like, so "--out --smoke" names
// a file "--smoke" and leaves the effort full.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            options.smoke = true;
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            options.out = argv[++i];
        else if (std::strcmp(argv[i], "--x86") == 0 && i + 1 < argc)
            options.x86 = argv[++i];
    }
    if (options.x86.empty()) {
        // dist\x64 sits beside dist\x86.
        std::string dir = testsupport::PluginDirectory();
        // Swaps the last three characters: a folder ending in "dist\x64" becomes one ending in
        // "dist\x86". Any other ending, a trailing backslash included, leaves the option empty.
        if (dir.size() >= 3 && dir.compare(dir.size() - 3, 3, "x64") == 0)
            options.x86 = dir.substr(0, dir.size() - 3) + "x86";
    }
    return options;
}

// Builds the whole Markdown text in memory, so the console and the file get the same document. The
// seconds are passed in because the run must be over before they are known.
std::string Document(const bench::Report& report, const std::string& when, const std::string& machine,
                     const bench::Effort& effort, double seconds) {
    std::string text = "# Benchmark results\n\n";
    text += "- Date: " + when + "\n";
    text += "- Machine: " + machine + "\n";
    text += "- Run: `make bench`, " + std::string(effort.smoke ? "smoke effort" : "full effort") + ", " +
            bench::Fixed(seconds, 0) + " s\n\n";
    text +=
        "Times are medians per operation over interleaved batches of many repetitions "
        "(performance counter); a ratio is the median, over the batch pairs, of candidate "
        "time / baseline time measured side by side in this run. Idle costs are the process's "
        "CPU time over a window of " +
        bench::Fixed(effort.idleSeconds, 1) +
        " s while the thread waits in its message loop, read from " + bench::CpuClockName() +
        ". Beside it, where readable, the CPU time of Wine's server process in the same "
        "window: it does part of the system's work for the program (kernel time on Windows), "
        "but it serves every program of the Wine prefix.\n\n";
    text += report.table();
    const auto missed = report.missed();
    text += "\nTargets missed: ";
    if (missed.empty()) text += "none.\n";
    // Joins the names with semicolons and ends with a full stop: two misses give "A; B." and a
    // single one gives "A.".
    for (size_t i = 0; i < missed.size(); ++i)
        text += (i ? "; " : "") + missed[i] + (i + 1 == missed.size() ? ".\n" : "");
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const bench::Effort effort = options.smoke ? bench::SmokeEffort() : bench::FullEffort();
    const std::string when = bench::Today();
    const std::string machine = bench::MachineDescription();
    std::printf("Tesselon plug-in benchmark, %s\n%s\n%s effort\n\n", when.c_str(), machine.c_str(),
                options.smoke ? "smoke" : "full");
    // Output to a pipe or file is buffered, so without this flush the heading could stay unseen
    // until well into the run.
    std::fflush(stdout);

    const double start = bench::Now();
    bench::Report report;
    // Notes the group's name before its work and the elapsed time after it, so progress can be
    // followed. The groups run one after another, which keeps one group's load out of another's
    // timings.
    auto group = [&](const char* name, const std::function<void()>& body) {
        const double groupStart = bench::Now();
        report.note(name);
        body();
        report.note("  (" + bench::Fixed(bench::Now() - groupStart, 1) + " s)");
    };
    group("Drawing: Meterra", [&] { bench::MeterDrawFigures(report, effort); });
    group("Drawing and mouse hook: Sliderra", [&] { bench::SliderFigures(report, effort); });
    group("Bin measurement: Trashwatch", [&] { bench::WatcherFigures(report, effort); });
    group("Idle cost", [&] { bench::IdleFigures(report, effort); });
    group("Memory and size", [&] { bench::MemoryFigures(report, effort, options.x86); });
    const double seconds = bench::Now() - start;

    const std::string document = Document(report, when, machine, effort, seconds);
    std::printf("\n%s", document.c_str());
    if (!options.out.empty()) {
        // Binary mode keeps the line ends as plain "\n"; text mode on Windows would write "\r\n".
        std::ofstream file(options.out, std::ios::binary | std::ios::trunc);
        file << document;
        // A failed open leaves the stream in a failed state, so this one test covers both the open
        // and any write error seen so far. The table has already been printed by then, and only
        // the exit code becomes 1.
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", options.out.c_str());
            return 1;
        }
        std::printf("\nwritten to %s\n", options.out.c_str());
    }
    return 0;
}
