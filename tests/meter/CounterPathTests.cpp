// The CPU meter's counter on systems of every language, through the real
// Meterra.dll in front of a fake counter library: the English path where the
// library takes it, and nothing else asked; else the path through the call
// that takes English paths, where there is one; else the path under the
// names the system gives the processor object and its time counter.
#include "meter/MeterSettings.h"
#include "tests/meter/FakeCounterLibrary.h"
#include "tests/meter/MeterFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using metertest::AddCall;
using metertest::CounterLibraryState;
using metertest::EnglishAddCall;
using metertest::kEnglishProcessorTime;
using metertest::LookUpCall;
using metertest::MeterFixture;

constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kMeter = RGB(250, 200, 0);
constexpr char kGermanProcessorTime[] = "\\Prozessor(_Total)\\Prozessorzeit (%)";

// What the library does.
enum : unsigned {
    kTakesEnglishPath = 1,    // PdhAddCounterA takes the English path
    kHasEnglishCall = 2,      // it has PdhAddEnglishCounterA
    kEnglishCallTakesIt = 4,  // which takes the English path
    kHasLookUpByIndex = 8,    // it has PdhLookupPerfNameByIndexA
    kEveryCall = kHasEnglishCall | kEnglishCallTakesIt | kHasLookUpByIndex,
};

struct CounterCase {
    const char* name;
    unsigned library;
    std::string objectName;  // index 238; the counter, index 6, is "Prozessorzeit (%)"
    std::vector<std::string> calls;
    int bar;  // the sample, as the bar's length in pixels; 0 when nothing samples
};

void PrintTo(const CounterCase& row, std::ostream* out) { *out << row.name; }

// The counter each road hands out reads a value of its own, so the bar names
// the road that was taken.
constexpr LONG kThroughEnglishPath = 30;
constexpr LONG kThroughEnglishCall = 55;
constexpr LONG kThroughLocalNames = 42;

const std::string kEnglishAdd = AddCall(kEnglishProcessorTime);
const std::string kEnglishCall = EnglishAddCall(kEnglishProcessorTime);
const std::string kGermanAdd = AddCall(kGermanProcessorTime);

const CounterCase kCases[] = {
    {"EnglishPathTakenAndNothingElseAsked",
     kTakesEnglishPath | kEveryCall,
     "Prozessor",
     {kEnglishAdd},
     kThroughEnglishPath},
    {"EnglishPathOfALibraryWithoutTheNewerCalls",
     kTakesEnglishPath,
     "Prozessor",
     {kEnglishAdd},
     kThroughEnglishPath},
    {"EnglishCallWhereTheEnglishPathIsRefused",
     kEveryCall,
     "Prozessor",
     {kEnglishAdd, kEnglishCall},
     kThroughEnglishCall},
    {"LocalNamesWithoutTheEnglishCall",
     kHasLookUpByIndex,
     "Prozessor",
     {kEnglishAdd, LookUpCall(238), LookUpCall(6), kGermanAdd},
     kThroughLocalNames},
    {"LocalNamesWhereTheEnglishCallRefusesToo",
     kHasEnglishCall | kHasLookUpByIndex,
     "Prozessor",
     {kEnglishAdd, kEnglishCall, LookUpCall(238), LookUpCall(6), kGermanAdd},
     kThroughLocalNames},
    {"NoCounterWhereNoRoadIsLeft", 0, "Prozessor", {kEnglishAdd}, 0},
    {"NoCounterUnderANameLongerThanTheLibraryGives",
     kHasLookUpByIndex,
     std::string(PDH_MAX_COUNTER_NAME, 'x'),
     {kEnglishAdd, LookUpCall(238)},
     0},
};

class MeterCounterPath : public MeterFixture, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(MeterCounterPath, SamplesTheCounterOfTheRoadTaken) {
    const CounterCase& row = GetParam();
    CounterLibraryState setting;
    if (row.library & kTakesEnglishPath) setting.localPaths[kEnglishProcessorTime] = kThroughEnglishPath;
    setting.localPaths[kGermanProcessorTime] = kThroughLocalNames;
    setting.hasAddEnglishCounter = row.library & kHasEnglishCall;
    if (row.library & kEnglishCallTakesIt)
        setting.englishPaths[kEnglishProcessorTime] = kThroughEnglishCall;
    setting.hasLookUpByIndex = row.library & kHasLookUpByIndex;
    setting.names = {{238, row.objectName}, {6, "Prozessorzeit (%)"}};
    const metertest::FakeCounterLibrary library(meterra->module(), setting);
    ASSERT_TRUE(library.installed()) << "Meterra imports GetProcAddress";

    // A bar 100 pixels wide: its length in pixels is the sample.
    meter::MeterSettings settings =
        settingsFor(meter::MONITOR_CPU, meter::STYLE_HORIZONTAL_BAR, 100, 10);
    settings.showLabel = 0;
    settings.backColor = kBack;
    settings.meterColor = kMeter;
    testsupport::DibCanvas canvas(100, 10);
    host::HostObject object = canvas.object(1);
    ASSERT_EQ(meterra->init(&object, &settings), 1);
    canvas.fill(RGB(1, 2, 3));
    EXPECT_EQ(meterra->drawMsg(&object, &settings), 1);
    EXPECT_EQ(canvas.count(kMeter, 0, 5, 100, 6), row.bar) << "the sample";
    EXPECT_EQ(meterra->uninit(&object, &settings), 1);

    const CounterLibraryState& asked = library.state();
    EXPECT_EQ(asked.calls, row.calls) << "the counters added and the names looked up";
    EXPECT_EQ(asked.queriesOpened, 1);
    EXPECT_EQ(asked.queriesClosed, 1);
    if (row.library & kTakesEnglishPath) {
        const std::vector<std::string> theFive = {"PdhOpenQueryA", "PdhAddCounterA", "PdhCloseQuery",
                                                  "PdhGetFormattedCounterValue", "PdhCollectQueryData"};
        EXPECT_EQ(asked.entryPointsAsked, theFive) << "only the five entry points are asked for";
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, MeterCounterPath, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CounterCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
