// Heap allocations made by the plug-ins' own code around 1,000 draws (there
// should be none), the GDI objects they make per draw, and the size of each
// 32-bit deliverable.
#include "bench/Figures.h"

#include "bench/ImportCounter.h"
#include "bench/SliderScene.h"
#include "host/HostContract.h"
#include "meter/MeterSettings.h"
#include "slider/SliderSettings.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PluginLibrary.h"

#include <cstring>
#include <functional>

namespace bench {

namespace {

// An even number, so the meter figure, which alternates two objects, draws each of them 500 times.
constexpr int kDraws = 1000;

Row AllocationRow(const std::string& figure, ImportCounter& counter, const std::function<void()>& draw) {
    // Without a patched slot the counts would stay at 0 and look like a perfect result, so the row
    // says that nothing was measured.
    if (counter.patched() == 0)
        return Row{figure, "-", "-", "-", "0", "not measured: no heap or GDI import found to watch"};
    for (int i = 0; i < 10; ++i) draw();  // first-use work is not per draw
    // Clears what init and the first ten draws added, so that only the draws below are counted.
    counter.reset();
    for (int i = 0; i < kDraws; ++i) draw();
    const ImportCounts counts = counter.counts();
    return Row{figure,
               std::to_string(counts.heapAllocations) + " allocations",
               "0: a draw that allocates nothing; " + Fixed(counts.gdiObjects / double(kDraws), 2) +
                   " GDI objects made per draw",
               "-",
               "0 per draw",
               Verdict(counts.heapAllocations == 0)};
}

void MeterAllocations(Report& report) {
    const std::string figure = "Meterra heap allocations in 1,000 draws (graph and bar in turn)";
    testsupport::PluginLibrary meterra("Meterra");
    ImportCounter counter(meterra.module());
    testsupport::DibCanvas canvas(60, 60);
    meter::MeterSettings graph{}, bar{};
    meterra.defaults(nullptr, &graph);
    meterra.defaults(nullptr, &bar);
    graph.monitor = bar.monitor = meter::MONITOR_MEMORY;
    bar.style = meter::STYLE_VERTICAL_BAR;
    host::HostObject graphObject = canvas.object(1), barObject = canvas.object(2);
    meterra.init(&graphObject, &graph);
    meterra.init(&barObject, &bar);
    bool graphNext = true;
    report.add(AllocationRow(figure, counter, [&] {
        if (graphNext)
            meterra.drawMsg(&graphObject, &graph);
        else
            meterra.drawMsg(&barObject, &bar);
        graphNext = !graphNext;
    }));
    meterra.uninit(&graphObject, &graph);
    meterra.uninit(&barObject, &bar);
}

void SliderAllocations(Report& report) {
    const std::string figure = "Sliderra heap allocations in 1,000 draws (two theme bitmaps)";
    ThemeSetup theme;
    ObjectWindow window(ThemeSetup::kSliderWidth, ThemeSetup::kSliderHeight);
    testsupport::PluginLibrary sliderra("Sliderra");
    ImportCounter counter(sliderra.module());
    testsupport::DibCanvas canvas(ThemeSetup::kSliderWidth, ThemeSetup::kSliderHeight);
    slider::SliderSettings settings{};
    sliderra.defaults(nullptr, &settings);
    settings.width = ThemeSetup::kSliderWidth;
    settings.height = ThemeSetup::kSliderHeight;
    std::strncpy(settings.backBitmap, ThemeSetup::kBackground, sizeof settings.backBitmap);
    std::strncpy(settings.thumbBitmap, ThemeSetup::kThumb, sizeof settings.thumbBitmap);
    host::HostObject object = canvas.object(1).window(window.handle());
    sliderra.init(&object, &settings);
    report.add(AllocationRow(figure, counter, [&] { sliderra.drawMsg(&object, &settings); }));
    sliderra.uninit(&object, &settings);
}

// At most 48 KiB each (tools/check-dist holds every build to it); the split
// under the table (tools/dll-split) says where the bytes come from.
void DllSizes(Report& report, const std::string& x86Directory) {
    // In bytes, 49,152. The comparison includes the limit, so a file of exactly that size passes.
    constexpr double kTarget = 48 * 1024.0;
    const std::string target = "<= 48 KiB";
    for (const char* name : {"Meterra", "Sliderra", "Trashwatch"}) {
        const std::string figure = std::string("Size of dist/x86/") + name + ".dll";
        WIN32_FILE_ATTRIBUTE_DATA data{};
        const std::string path = x86Directory + "\\" + name + ".dll";
        // The empty folder is tested first, because the path would otherwise be "\Meterra.dll" and
        // point at the root of the current drive.
        if (x86Directory.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
            report.add(Row{figure, "-", "-", "-", target, "not measured: the 32-bit DLL is not there"});
            continue;
        }
        // Windows gives the size as two 32-bit halves, and the high one counts units of
        // 4,294,967,296 bytes. A low half of 40,960 with a high half of 0 gives 40.0 KiB.
        const double bytes = static_cast<double>(data.nFileSizeLow) + 4294967296.0 * data.nFileSizeHigh;
        report.add(Row{figure, Fixed(bytes / 1024.0, 1) + " KiB", "48 KiB", Ratio(bytes / kTarget),
                       target, Verdict(bytes <= kTarget)});
    }
}

}  // namespace

// The effort is left unnamed because it has no influence here: a smoke run also makes the full
// 1,000 draws.
void MemoryFigures(Report& report, const Effort&, const std::string& x86Directory) {
    MeterAllocations(report);
    SliderAllocations(report);
    DllSizes(report, x86Directory);
}

}  // namespace bench
