// The 9x family's processor statistic is a registry value we can write, so
// these tests drive exact samples through the real DLL: bars, graph lines,
// label text and the sharing of one ring.
#include "tests/meter/CpuUsageStat.h"
#include "tests/meter/MeterFixture.h"
#include "tests/support/ImportTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

using meter::MeterSettings;
using testsupport::ObjectRecord;

namespace {

using metertest::MeterFixture;

// The three colours differ from one another, so counting pixels of one colour measures one part of
// the picture: ground, bar or line, and label text.
constexpr COLORREF kBack = RGB(0, 0, 80);
constexpr COLORREF kMeter = RGB(0, 255, 0);
constexpr COLORREF kLabel = RGB(255, 255, 0);

// A failed assertion leaves this helper but not its caller. The test is marked as failed and runs
// on with the previous value.
void SetCpuUsage(uint8_t percent) { ASSERT_TRUE(metertest::WriteCpuUsage(percent)); }

// One pen step of a recorded draw, in the metafile's coordinates. Equality and the stream operator
// let GoogleTest compare whole walks and print them readably when they differ.
struct Line {
    int type;  // EMR_MOVETOEX or EMR_LINETO
    LONG x, y;
    bool operator==(const Line& o) const { return type == o.type && x == o.x && y == o.y; }
};
std::ostream& operator<<(std::ostream& out, const Line& l) {
    return out << (l.type == EMR_MOVETOEX ? "move" : "line") << "(" << l.x << "," << l.y << ")";
}

// Records what a draw does on an enhanced-metafile DC, keeping the pen moves.
class RecordedDraw {
public:
    // The metafile DC takes the place of a screen DC: the meter draws on it as usual, and the
    // calls are kept as records instead of pixels.
    RecordedDraw() : dc_(CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr)) {}
    HDC dc() const { return dc_; }
    // Ends the recording and returns its pen steps in drawing order. Closing the metafile uses up
    // the DC, so call this once per object, after the last draw. Records of other kinds, such as
    // brushes and fills, are skipped.
    std::vector<Line> lines() {
        HENHMETAFILE file = CloseEnhMetaFile(dc_);
        // The first call, without a buffer, returns the size needed; the second one copies the
        // records.
        std::vector<BYTE> bytes(GetEnhMetaFileBits(file, 0, nullptr));
        GetEnhMetaFileBits(file, static_cast<UINT>(bytes.size()), bytes.data());
        DeleteEnhMetaFile(file);
        std::vector<Line> result;
        for (size_t at = 0; at + sizeof(EMR) <= bytes.size();) {
            const auto* record = reinterpret_cast<const EMR*>(&bytes[at]);
            if (record->iType == EMR_MOVETOEX || record->iType == EMR_LINETO) {
                // Move and line records have the same layout, a header followed by one point, so
                // one cast serves both.
                const auto* point = reinterpret_cast<const EMRLINETO*>(record);
                result.push_back({static_cast<int>(record->iType), point->ptl.x, point->ptl.y});
            } else if (record->iType == EMR_POLYLINE16) {
                // A polyline is the same walk: a move to its first point, lines on.
                const auto* line = reinterpret_cast<const EMRPOLYLINE16*>(record);
                for (DWORD i = 0; i < line->cpts; ++i)
                    result.push_back(
                        {i == 0 ? EMR_MOVETOEX : EMR_LINETO, line->apts[i].x, line->apts[i].y});
            } else if (record->iType == EMR_POLYLINE) {
                const auto* line = reinterpret_cast<const EMRPOLYLINE*>(record);
                for (DWORD i = 0; i < line->cptl; ++i)
                    result.push_back(
                        {i == 0 ? EMR_MOVETOEX : EMR_LINETO, line->aptl[i].x, line->aptl[i].y});
            }
            // Records are stepped over by their own size. A size of zero would leave the offset
            // where it is and the loop would never end.
            if (record->nSize == 0) break;
            at += record->nSize;
        }
        return result;
    }

private:
    HDC dc_;
};

// Meterra with its registry keys counted: every key it opens and has not
// closed yet, through wrappers in its import table.
std::vector<HKEY> openKeys;
// The real functions, filled in by KeyCountingMeterra::Load while it replaces the imports. The
// wrappers call through them, so they must be set before the plug-in opens or closes a key.
LONG(WINAPI* realRegOpenKeyA)(HKEY, LPCSTR, PHKEY) = nullptr;
LONG(WINAPI* realRegCloseKey)(HKEY) = nullptr;

// Notes the key after a successful open, because a failed open leaves nothing to close.
LONG WINAPI CountedRegOpenKeyA(HKEY parent, LPCSTR name, PHKEY key) {
    const LONG result = realRegOpenKeyA(parent, name, key);
    if (result == ERROR_SUCCESS) openKeys.push_back(*key);
    return result;
}

// Takes one entry off the list per close, so a handle value that was noted twice needs two closes.
// A key that was opened by some other function is not on the list and is simply passed on.
LONG WINAPI CountedRegCloseKey(HKEY key) {
    const auto found = std::find(openKeys.begin(), openKeys.end(), key);
    if (found != openKeys.end()) openKeys.erase(found);
    return realRegCloseKey(key);
}

class KeyCountingMeterra : public testsupport::PluginLibrary {
public:
    // The library is loaded with the replaced imports before the base class is constructed, and
    // FreeWithImports is handed over as the matching way to unload it.
    KeyCountingMeterra() : PluginLibrary(Load(), &testsupport::FreeWithImports) {}

private:
    static HMODULE Load() {
        // The list is global and outlives any one library object, so keys left by an earlier
        // instance would otherwise be counted against this one.
        openKeys.clear();
        const std::string path = testsupport::PluginDirectory() + "\\Meterra.dll";
        return testsupport::LoadWithImports(path.c_str(), [](const char* name, void* real) -> void* {
            if (std::strcmp(name, "RegOpenKeyA") == 0) {
                realRegOpenKeyA = reinterpret_cast<decltype(realRegOpenKeyA)>(real);
                return reinterpret_cast<void*>(&CountedRegOpenKeyA);
            }
            if (std::strcmp(name, "RegCloseKey") == 0) {
                realRegCloseKey = reinterpret_cast<decltype(realRegCloseKey)>(real);
                return reinterpret_cast<void*>(&CountedRegCloseKey);
            }
            return nullptr;
        });
    }
};

class Meter9x : public MeterFixture {
protected:
    // GetVersionExA needs the structure size set beforehand. The platform check stops a test from
    // running where the process does not pass for Windows 9x, and the write of 0 gives each test
    // the same starting value, whatever the one before it left.
    void SetUp() override {
        MeterFixture::SetUp();
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        GetVersionExA(&version);
        ASSERT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
        SetCpuUsage(0);
    }
    // A CPU meter without label or fill, so that a test switches on just what it examines. In
    // these tests style 1 draws the graph, 2 a bar growing from the left, 3 a bar growing from the
    // bottom, and 0 shows no more than ground and label.
    MeterSettings cpuMeter(int32_t style, int32_t width = 60, int32_t height = 60) {
        MeterSettings settings = settingsFor(meter::MONITOR_CPU, style, width, height);
        settings.backColor = kBack;
        settings.meterColor = kMeter;
        settings.labelColor = kLabel;
        settings.showLabel = 0;
        settings.fillGraph = 0;
        return settings;
    }
    // The value must be written before the draw, because drawing is what takes the sample. One
    // call therefore moves the shared ring on by one slot.
    void drawWithUsage(uint8_t percent, host::HostObject& object, MeterSettings& settings) {
        SetCpuUsage(percent);
        EXPECT_EQ(meterra->drawMsg(&object, &settings), 1);
    }
};

// In a 60-pixel object 50 percent across gives columns 0 to 29, and 25 percent upwards gives 15
// rows, 45 to 59. The value 255 is no percentage and leaves the bar empty, as 0 does.
TEST_F(Meter9x, BarsCoverTheSampledShareOfTheObject) {
    struct Case {
        int32_t style;
        uint8_t usage;
        RECT filled;
    } cases[] = {
        {2, 50, {0, 0, 30, 60}},  {3, 25, {0, 45, 60, 60}}, {2, 100, {0, 0, 60, 60}},
        {3, 100, {0, 0, 60, 60}}, {2, 0, {0, 0, 0, 0}},     {2, 255, {0, 0, 0, 0}},
        {3, 255, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        testsupport::DibCanvas canvas(60, 60);
        MeterSettings settings = cpuMeter(c.style);
        host::HostObject object = canvas.object(1);
        meterra->init(&object, &settings);
        drawWithUsage(c.usage, object, settings);
        const int area = (c.filled.right - c.filled.left) * (c.filled.bottom - c.filled.top);
        EXPECT_EQ(canvas.count(kMeter), area) << "style " << c.style << " usage " << int(c.usage);
        // The total count and the count inside the expected rectangle must both equal its area.
        // Together they prove that the rectangle is filled and that no bar pixel lies outside it.
        EXPECT_EQ(canvas.count(kMeter, c.filled.left, c.filled.top, c.filled.right, c.filled.bottom),
                  area);
        EXPECT_EQ(canvas.count(kBack), 3600 - area);
        meterra->uninit(&object, &settings);
    }
}

TEST_F(Meter9x, AGraphPointOfFiftyLiesAtThirtyInASixtyPixelMeter) {
    testsupport::DibCanvas canvas(60, 60);
    MeterSettings settings = cpuMeter(1);
    host::HostObject object = canvas.object(1);
    meterra->init(&object, &settings);
    // Sixty draws fill a ring of sixty slots, so no zero from init is left to bend the line.
    for (int i = 0; i < 60; ++i) drawWithUsage(50, object, settings);
    // The last column is left out because the closing line drops there from the final point to the
    // baseline.
    for (int x = 1; x < 59; ++x) {
        EXPECT_EQ(canvas.pixel(x, 30), kMeter) << x;
        EXPECT_EQ(canvas.pixel(x, 29), kBack) << x;
        EXPECT_EQ(canvas.pixel(x, 31), kBack) << x;
    }
    meterra->uninit(&object, &settings);
}

// Ring slots 0, 1, 2 hold 10, 20, 30 after the sample of the recorded draw,
// which samples at position 1: the window starts with the second-newest value.
TEST_F(Meter9x, GraphLinesFollowTheRingFromTheCurrentSlot) {
    for (int32_t fill : {0, 1}) {
        MeterSettings settings = cpuMeter(1, 3, 101);
        settings.fillGraph = fill;
        testsupport::DibCanvas canvas(3, 101);
        host::HostObject object = canvas.object(1);
        meterra->init(&object, &settings);
        // A width of 3 gives three slots. The draws fill them with 10, 99 and 30, and the fourth
        // wraps round to slot 0. The recorded draw then puts 20 over the 99, so a 99 in the walk
        // would mean a sample went to the wrong slot.
        for (uint8_t usage : {10, 99, 30, 10}) drawWithUsage(usage, object, settings);

        RecordedDraw recorded;
        // The copy keeps the object's identity and changes the DC alone, so the recorded draw
        // continues the same meter's history.
        host::HostObject recordedObject = object;
        recordedObject.dc = host::WordFromHandle(recorded.dc());
        drawWithUsage(20, recordedObject, settings);
        // At a height of 101 a value v lies at y = 100 - v. The walk starts at slot 0 (10, y 90),
        // goes to the new sample (20, y 80), then to slot 2 (30, y 70) and slot 0 again, and
        // closes on the baseline at x = 3. With fill, each point is followed by a drop to y 100.
        std::vector<Line> expected = {{EMR_MOVETOEX, 0, 90}, {EMR_LINETO, 0, 80}};
        if (fill) expected.push_back({EMR_LINETO, 0, 100});
        expected.push_back({EMR_LINETO, 1, 70});
        if (fill) expected.push_back({EMR_LINETO, 1, 100});
        expected.push_back({EMR_LINETO, 2, 90});
        if (fill) expected.push_back({EMR_LINETO, 2, 100});
        expected.push_back({EMR_LINETO, 3, 100});
        EXPECT_EQ(recorded.lines(), expected) << "fillGraph " << fill;

        // Afterwards the position is 2: the next draw samples into slot 2.
        RecordedDraw next;
        recordedObject.dc = host::WordFromHandle(next.dc());
        drawWithUsage(40, recordedObject, settings);
        const auto lines = next.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], (Line{EMR_MOVETOEX, 0, 80})) << "slot 1 is now the second-newest";
        meterra->uninit(&object, &settings);
    }
}

TEST_F(Meter9x, MetersOfOneKindShareOneRingAndBothGraphsShowBothSamples) {
    MeterSettings a = cpuMeter(1, 60, 101), b = a;
    host::HostObject objectA = ObjectRecord(1).size(60, 101), objectB = ObjectRecord(2).size(60, 101);
    meterra->init(&objectA, &a);
    meterra->init(&objectB, &b);
    RecordedDraw first, second;
    objectA.dc = host::WordFromHandle(first.dc());
    drawWithUsage(10, objectA, a);
    objectB.dc = host::WordFromHandle(second.dc());
    drawWithUsage(90, objectB, b);
    // B sampled into the slot after A's: its window ends with A's 10 at the
    // second-newest place, and starts, at x = 0, from that same value.
    const auto lines = second.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Line{EMR_MOVETOEX, 0, 90}));
    EXPECT_EQ(lines[1], (Line{EMR_LINETO, 0, 10}));
    // The last entry is the closing line to the baseline, so the one before it is the graph's
    // final point at x = 59.
    EXPECT_EQ(lines[lines.size() - 2], (Line{EMR_LINETO, 59, 90}));
    meterra->uninit(&objectA, &a);
    meterra->uninit(&objectB, &b);
}

TEST_F(Meter9x, InitOfAnyMeterEmptiesEveryHistory) {
    MeterSettings cpu = cpuMeter(1, 4, 101);
    host::HostObject cpuObject = ObjectRecord(1).size(4, 101);
    meterra->init(&cpuObject, &cpu);
    // Four draws fill all four slots with 60, so any zero seen later must come from the second
    // meter's init.
    for (int i = 0; i < 4; ++i) {
        testsupport::DibCanvas canvas(4, 101);
        host::HostObject drawn = canvas.object(1);
        drawWithUsage(60, drawn, cpu);
    }
    MeterSettings memory = cpuMeter(2);
    memory.monitor = meter::MONITOR_MEMORY;
    host::HostObject memoryObject = ObjectRecord(2);
    meterra->init(&memoryObject, &memory);

    RecordedDraw recorded;
    cpuObject.dc = host::WordFromHandle(recorded.dc());
    drawWithUsage(60, cpuObject, cpu);
    const auto lines = recorded.lines();
    // Six steps: the start, one point for each of the four slots, and the closing line. Only the
    // new sample of 60 stands off the baseline, at y 40, which leaves five at y 100.
    ASSERT_EQ(lines.size(), 6u);
    int zeroPoints = 0;
    for (const Line& l : lines)
        if (l.y == 100) ++zeroPoints;
    EXPECT_EQ(zeroPoints, 5) << "the start, three zeroed slots and the closing baseline";
    meterra->uninit(&cpuObject, &cpu);
    meterra->uninit(&memoryObject, &memory);
}

TEST_F(Meter9x, TheLabelReadsTheSampleCentred) {
    // The second value is outside the percentage range and the meter shows it as -1%.
    for (uint8_t usage : {57, 255}) {
        testsupport::DibCanvas canvas(60, 60), reference(60, 60);
        MeterSettings settings = cpuMeter(0);
        settings.showLabel = 1;
        host::HostObject object = canvas.object(1);
        meterra->init(&object, &settings);
        drawWithUsage(usage, object, settings);
        reference.fill(kBack);
        RECT area{0, 0, 60, 60};
        SetBkMode(reference.dc(), TRANSPARENT);
        SetTextColor(reference.dc(), kLabel);
        DrawTextA(reference.dc(), usage == 57 ? "57%" : "-1%", -1, &area,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        int differences = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (canvas.pixel(x, y) != reference.pixel(x, y)) ++differences;
        EXPECT_EQ(differences, 0) << "usage " << int(usage);
        // Two pictures without any text would also be equal, so this makes sure a label was drawn
        // at all.
        EXPECT_GT(canvas.count(kLabel), 0);
        meterra->uninit(&object, &settings);
    }
}

TEST_F(Meter9x, StatisticKeysAreReleasedWithTheLastCpuMeter) {
    meterra.reset();  // one Meterra in the process: the loader would hand back the same module
    meterra = std::make_unique<KeyCountingMeterra>();
    ASSERT_TRUE(meterra->loaded());
    MeterSettings a = cpuMeter(2), b = cpuMeter(2);
    testsupport::DibCanvas canvas(60, 60);
    host::HostObject objectA = canvas.object(1), objectB = canvas.object(2);
    meterra->init(&objectA, &a);
    // The count is taken after the first init, before any draw: the keys are opened when a CPU
    // meter starts, not when it samples.
    EXPECT_EQ(openKeys.size(), 2u) << "the statistic's two keys";
    meterra->init(&objectB, &b);
    meterra->uninit(&objectA, &a);
    EXPECT_FALSE(openKeys.empty()) << "the remaining meter still needs its keys";
    drawWithUsage(40, objectB, b);
    // 40 percent of 60 columns is 24, each 60 rows high. A meter that had lost its keys could not
    // show the value just written.
    EXPECT_EQ(canvas.count(kMeter), 24 * 60) << "the remaining meter still reads the statistic";
    meterra->uninit(&objectB, &b);
    EXPECT_TRUE(openKeys.empty()) << openKeys.size()
                                  << " registry keys left open after the last CPU meter";
}

// Wine's GDI table runs out after about 65,000 leaked objects, so a draw that
// leaked one object per call would have lost its picture long before the end.
// Never shortened (TS_LOOP_SCALE): fewer draws could not run the table out.
// The 70,000 draws are of memory meters, which draw with the same objects: a
// CPU sample here is a registry read, a round trip to the Wine server that
// costs the 32-bit test machine twice the draw itself and has nothing to do
// with GDI. The picture after them is checked on CPU meters, whose sample
// the test sets.
TEST_F(Meter9x, StillDrawsRightAfterSeventyThousandDraws) {
    testsupport::DibCanvas canvas(60, 60);
    {
        MeterSettings graph = cpuMeter(1), bar = cpuMeter(3);
        graph.monitor = bar.monitor = meter::MONITOR_MEMORY;
        bar.showLabel = 1;
        host::HostObject graphObject = canvas.object(1), barObject = canvas.object(2);
        meterra->init(&graphObject, &graph);
        meterra->init(&barObject, &bar);
        constexpr int draws = 70000;
        // Each round draws both meters once, so half the number of rounds gives the full 70,000
        // draws.
        for (int i = 0; i < draws / 2; ++i) {
            meterra->drawMsg(&graphObject, &graph);
            meterra->drawMsg(&barObject, &bar);
        }
        meterra->uninit(&graphObject, &graph);
        meterra->uninit(&barObject, &bar);
    }
    MeterSettings graph = cpuMeter(1), bar = cpuMeter(3);
    bar.showLabel = 1;
    host::HostObject graphObject = canvas.object(3), barObject = canvas.object(4);
    meterra->init(&graphObject, &graph);
    meterra->init(&barObject, &bar);
    SetCpuUsage(50);
    // A colour that none of the meters uses. Whatever still shows it after the next draw was not
    // painted.
    canvas.fill(RGB(1, 2, 3));
    meterra->drawMsg(&barObject, &bar);
    EXPECT_EQ(canvas.count(RGB(1, 2, 3)), 0) << "background brush still created";
    // At 50 percent the bar takes rows 30 to 59 and the label sits around the middle, so the top
    // 20 rows must be pure ground.
    EXPECT_EQ(canvas.count(kBack, 0, 0, 60, 20), 20 * 60);
    // The lower half has 1800 pixels, and the label covers some of them. The bound of 1500 leaves
    // room for the text.
    EXPECT_GT(canvas.count(kMeter, 0, 30, 60, 60), 25 * 60) << "bar brush still created";
    EXPECT_GT(canvas.count(kLabel), 0) << "label still drawn";
    // A whole ring of samples of 50 puts the graph's line across the middle.
    for (int i = 0; i < graph.width; ++i) meterra->drawMsg(&graphObject, &graph);
    canvas.fill(RGB(1, 2, 3));
    meterra->drawMsg(&graphObject, &graph);
    for (int x = 1; x < 59; ++x) EXPECT_EQ(canvas.pixel(x, 30), kMeter) << "graph pen, x " << x;
    meterra->uninit(&graphObject, &graph);
    meterra->uninit(&barObject, &bar);
}

}  // namespace
