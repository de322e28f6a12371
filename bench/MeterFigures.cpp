// Meterra's draw against the least GDI work that gives the same picture on
// the same DC: one FillRect with a ready brush, the meter's line or rectangle,
// one DrawText. Each draw of Meterra also takes a sample, which the baseline
// does not; its cost gets a row of its own so the ratio can be read.
#include "bench/Figures.h"

#include "common/Raii.h"
#include "host/HostContract.h"
#include "meter/MeterSettings.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PluginLibrary.h"

#include <cstdio>
#include <vector>

namespace bench {

namespace {

// Returns physical memory in use as a percentage from 0 to 100, so narrowing it to int8_t loses
// nothing.
int MemoryLoad() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return static_cast<int8_t>(status.dwMemoryLoad);
}

// The same picture as Meterra's, drawn with the least GDI work.
class BaselineMeter {
public:
    // Works out the geometry and creates the brushes and the pen up front, so a timed draw makes
    // only painting calls. One sample stands for the whole graph: the line is flat, as in a meter
    // whose ring holds equal samples.
    BaselineMeter(const meter::MeterSettings& settings, int width, int height, int sample)
        : settings_(settings), area_{0, 0, width, height}, sample_(sample),
          back_(CreateSolidBrush(settings.backColor)), bar_(CreateSolidBrush(settings.meterColor)),
          pen_(CreatePen(PS_SOLID, 1, settings.meterColor)) {
        std::snprintf(label_, sizeof label_, "%d%%", sample);
        const int baseline = height - 1;
        // Row 0 is the top, so a higher sample gives a smaller y. For height 60 and sample 50,
        // baseline is 59, 50 * 59 / 100 truncates to 29 and y is 30.
        const int y = baseline - (sample * baseline) / 100;
        points_.push_back(POINT{0, y});
        for (int k = 0; k < settings.width; ++k) {
            points_.push_back(POINT{k, y});
            // The extra point makes the line drop to the bottom row in every column, which fills
            // the graph. With width 60 the list ends up with 1 + 2 * 60 + 1 = 122 points.
            if (settings.fillGraph) points_.push_back(POINT{k, baseline});
        }
        // x = width is one column past the canvas, so the end pixel that GDI lines leave undrawn
        // falls outside the picture.
        points_.push_back(POINT{width, baseline});
        barArea_ = area_;
        // The horizontal bar grows from the left edge, any other style up from the bottom. Both
        // truncate: sample 33 at width 60 gives right = 1980 / 100 = 19.
        if (settings.style == meter::STYLE_HORIZONTAL_BAR)
            barArea_.right = sample * width / 100;
        else
            barArea_.top = height - sample * height / 100;
    }
    void drawWithPolyline(HDC dc) const {
        FillRect(dc, &area_, back_.get());
        {
            common::SelectGuard select(dc, pen_.get());
            Polyline(dc, points_.data(), static_cast<int>(points_.size()));
        }
        label(dc);
    }
    // Strokes the same points as drawWithPolyline, but with one GDI call for each: 122 points take
    // one MoveToEx and 121 LineTo calls.
    void drawWithLineTo(HDC dc) const {
        FillRect(dc, &area_, back_.get());
        {
            common::SelectGuard select(dc, pen_.get());
            MoveToEx(dc, points_[0].x, points_[0].y, nullptr);
            for (size_t i = 1; i < points_.size(); ++i) LineTo(dc, points_[i].x, points_[i].y);
        }
        label(dc);
    }
    void drawBar(HDC dc) const {
        FillRect(dc, &area_, back_.get());
        FillRect(dc, &barArea_, bar_.get());
        label(dc);
    }

private:
    void label(HDC dc) const {
        // DrawTextA takes a non-const RECT, so this const method hands it a copy. DT_VCENTER works
        // only together with DT_SINGLELINE.
        RECT area = area_;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, settings_.labelColor);
        DrawTextA(dc, label_, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }

    meter::MeterSettings settings_;
    RECT area_;
    RECT barArea_;
    int sample_;
    common::UniqueBrush back_;
    common::UniqueBrush bar_;
    common::UniquePen pen_;
    std::vector<POINT> points_;
    char label_[16];
};

struct MeterCase {
    const char* figure;
    int width;
    int height;
    int32_t style;
    int32_t fillGraph;
};

// Measures one case from init to uninit, on a canvas and settings of its own. A graph case adds
// two rows, against Polyline and against LineTo; a bar case adds one.
void RunCase(Report& report, const Effort& effort, testsupport::PluginLibrary& meterra,
             const MeterCase& which, int id) {
    testsupport::DibCanvas canvas(which.width, which.height);
    testsupport::DibCanvas reference(which.width, which.height);
    meter::MeterSettings settings{};
    meterra.defaults(nullptr, &settings);
    settings.monitor = meter::MONITOR_MEMORY;
    settings.style = which.style;
    settings.fillGraph = which.fillGraph;
    settings.width = which.width;
    settings.height = which.height;
    host::HostObject object = canvas.object(id);
    meterra.init(&object, &settings);
    // Fill the ring with real samples so the graph is the steady one.
    for (int i = 0; i < 2 * which.width + 1; ++i) meterra.drawMsg(&object, &settings);

    // Sampled after the warm-up draws, so the flat line sits close to the level the meter has just
    // recorded.
    BaselineMeter baseline(settings, which.width, which.height, MemoryLoad());
    if (which.style == meter::STYLE_GRAPH)
        baseline.drawWithPolyline(reference.dc());
    else
        baseline.drawBar(reference.dc());
    // The pictures are compared before any timing, because the baselines below are timed on canvas
    // too and paint over what the meter drew.
    const std::string picture = SamePicture(canvas, reference);

    const Side candidate{[&] { meterra.drawMsg(&object, &settings); }, nullptr};
    const double target = 1.3;
    if (which.style == meter::STYLE_GRAPH) {
        const Comparison polyline =
            Compare(candidate, Side{[&] { baseline.drawWithPolyline(canvas.dc()); }, nullptr}, effort);
        report.add(Row{
            which.figure, Duration(polyline.candidateSeconds),
            Duration(polyline.baselineSeconds) + ": FillRect, one Polyline, DrawText (" + picture + ")",
            Ratio(polyline.ratio), "<= 1.3", Verdict(polyline.ratio <= target)});
        // The meter is timed afresh here, so this row shows its own candidate time and not the one
        // from the Polyline row.
        const Comparison lineTo =
            Compare(candidate, Side{[&] { baseline.drawWithLineTo(canvas.dc()); }, nullptr}, effort);
        report.add(
            Row{std::string(which.figure) + ", against the same LineTo calls",
                Duration(lineTo.candidateSeconds),
                Duration(lineTo.baselineSeconds) + ": FillRect, MoveToEx + LineTo each point, DrawText",
                Ratio(lineTo.ratio), "<= 1.3", Verdict(lineTo.ratio <= target)});
    } else {
        const Comparison bar =
            Compare(candidate, Side{[&] { baseline.drawBar(canvas.dc()); }, nullptr}, effort);
        report.add(Row{which.figure, Duration(bar.candidateSeconds),
                       Duration(bar.baselineSeconds) + ": two FillRect, DrawText (" + picture + ")",
                       Ratio(bar.ratio), "<= 1.3", Verdict(bar.ratio <= target)});
    }
    meterra.uninit(&object, &settings);
}

}  // namespace

void MeterDrawFigures(Report& report, const Effort& effort) {
    testsupport::PluginLibrary meterra("Meterra");
    const MeterCase cases[] = {
        {"Meterra TSDrawMsg, 60 x 60 filled graph + label", 60, 60, meter::STYLE_GRAPH, 1},
        {"Meterra TSDrawMsg, 1024 x 100 filled graph + label", 1024, 100, meter::STYLE_GRAPH, 1},
        {"Meterra TSDrawMsg, 60 x 60 horizontal bar + label", 60, 60, meter::STYLE_HORIZONTAL_BAR, 0},
    };
    int id = 1;
    for (const MeterCase& which : cases) RunCase(report, effort, meterra, which, id++);

    // What every draw pays before it paints: one memory sample.
    const double sample = TimeAlone(Side{[] { MemoryLoad(); }, nullptr}, effort);
    report.add(Row{"Meterra memory sample alone (GlobalMemoryStatus), inside every draw above",
                   Duration(sample), "-", "-", "report", "-"});
}

}  // namespace bench
