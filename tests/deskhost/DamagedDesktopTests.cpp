// A damaged desktop file: each unusable section is reported in one line,
// skipped, and written back exactly as it was; a file that cannot be read at
// all is never overwritten.
#include "tests/deskhost/DeskFixture.h"

#include "common/Raii.h"
#include "deskhost/DesktopFile.h"

using namespace deskhosttest;
using namespace std::chrono_literals;

namespace {

// Each test writes a desktop file, starts the host on it and compares the running objects, the
// reports and the file left after finish(). The parameterised suite puts a sound section ahead of
// each damaged one, to show that the damage does not spread to its neighbour. The DamagedFile
// tests take faults outside any section or of the whole file, with an empty file as the
// counterpart that is no fault.
const std::string kGood = Section("good", "FakeDrawn", 5, 5);

// The section text is both written to the file and searched for in the saved one, so it has to be
// complete, line ends included.
struct DamagedCase {
    const char* what;
    std::string section;
    const char* reportNames;  // the report names the section or the plug-in
};

// DeskFixture is already a test fixture, so the parameter comes from WithParamInterface rather
// than from TestWithParam, which would bring in a second Test base.
class DamagedSection : public DeskFixture, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSection, IsReportedOnceSkippedAndKeptAsItWas) {
    const DamagedCase& damaged = GetParam();
    writeDesktop(kGood + damaged.section);
    start();
    ASSERT_EQ(desk().objects().size(), 1u) << "the good object still runs";
    EXPECT_EQ(desk().objects()[0]->plugin().name(), "FakeDrawn");
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find(damaged.reportNames), std::string::npos) << reports()[0];
    EXPECT_EQ(reports()[0].find('\n'), std::string::npos);
    finish();
    const std::string saved = readDesktop();
    // Looks for the text anywhere in the file: the section must survive byte for byte, but its
    // place is not checked.
    EXPECT_NE(saved.find(damaged.section), std::string::npos) << saved;
    EXPECT_NE(saved.find("plugin=FakeDrawn"), std::string::npos);
}

// Most cases expect the section's name in the report; the last two expect the plug-in's file name
// or its kind instead. "[x12" lacks its bracket because the header does. The NUL case gives its
// length, 10, since the string would otherwise end at the NUL after "note=a".
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSection,
    ::testing::Values(
        DamagedCase{"block not hex", Section("x1", "FakeDrawn", 0, 0, "block=00GG\r\n"), "[x1]"},
        DamagedCase{"odd hex digits", Section("x2", "FakeDrawn", 0, 0, "block=ABC\r\n"), "[x2]"},
        DamagedCase{"empty block", Section("x3", "FakeDrawn", 0, 0, "block=\r\n"), "[x3]"},
        DamagedCase{"block of another size", Section("x4", "FakeDrawn", 0, 0, "block=00112233\r\n"),
                    "[x4]"},
        DamagedCase{"no plugin", "[x5]\r\nx=1\r\ny=2\r\n", "[x5]"},
        DamagedCase{"plug-in name with a path", Section("x6", "..\\..\\evil", 0, 0), "[x6]"},
        DamagedCase{"position not a number", "[x7]\r\nplugin=FakeDrawn\r\nx=ten\r\ny=2\r\n", "[x7]"},
        DamagedCase{"position out of range", "[x8]\r\nplugin=FakeDrawn\r\nx=99999999\r\ny=0\r\n",
                    "[x8]"},
        DamagedCase{"key twice", Section("x9", "FakeDrawn", 0, 0, "plugin=FakeTile\r\n"), "[x9]"},
        DamagedCase{"line without =", Section("x10", "FakeDrawn", 0, 0, "garbage\r\n"), "[x10]"},
        DamagedCase{"NUL byte", Section("x11", "FakeDrawn", 0, 0, std::string("note=a\0b\r\n", 10)),
                    "[x11]"},
        DamagedCase{"broken header", "[x12\r\nplugin=FakeDrawn\r\nx=0\r\ny=0\r\n", "[x12"},
        DamagedCase{"unknown plug-in", Section("x13", "Nowhere", 0, 0, "block=0011\r\n"), "Nowhere.dll"},
        DamagedCase{"plug-in declaring kind 7", Section("x14", "FakeOdd", 0, 0), "kind 7"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "odd hex
        // digits" becomes "odd_hex_digits".
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

using DamagedFile = DeskFixture;

TEST_F(DamagedFile, StrayLinesBeforeTheFirstSectionAreReportedAndKept) {
    const std::string stray = "this is not ini\r\n\x01\x02\x03\r\n";
    writeDesktop(stray + kGood);
    start();
    EXPECT_EQ(desk().objects().size(), 1u);
    ASSERT_EQ(reports().size(), 1u);
    finish();
    // Searching backwards from position 0 can match only there, so the stray lines must still open
    // the file.
    EXPECT_EQ(readDesktop().rfind(stray, 0), 0u);
}

TEST_F(DamagedFile, AFileTooLargeToBeADesktopIsNeverOverwritten) {
    // The filler alone is as long as the limit, so the good section in front takes the file past
    // it. That section would give an object if the host read the file in part.
    std::string huge = kGood + std::string(deskhost::kMaxDesktopFileSize, 'x');
    writeDesktop(huge);
    start();
    EXPECT_TRUE(desk().objects().empty()) << "not the default desktop either";
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find("untouched"), std::string::npos) << reports()[0];
    finish();
    EXPECT_EQ(readDesktop(), huge);
}

TEST_F(DamagedFile, AFileThatCannotBeOpenedIsNeverOverwritten) {
    writeDesktop(kGood);
    // Share mode 0 makes further opens fail while this handle is open, even within the same
    // process, so start() meets a file that exists but cannot be read.
    common::UniqueFile locked(
        CreateFileA(desktopPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(locked);
    start();
    EXPECT_TRUE(desk().objects().empty());
    EXPECT_EQ(reports().size(), 1u);
    finish();
    // The lock has to go before the test can open the file itself to read it.
    locked.reset();
    EXPECT_EQ(readDesktop(), kGood);
}

TEST_F(DamagedFile, AnEmptyFileIsAnEmptyDeskNotAFirstRun) {
    writeDesktop("");
    start();
    EXPECT_TRUE(desk().objects().empty());
    EXPECT_TRUE(reports().empty());
    finish();
    std::vector<std::string> problems;
    // The saved text is parsed rather than compared with "", so the test asks only that it holds
    // no records.
    EXPECT_TRUE(deskhost::ParseDesktop(readDesktop(), problems).records.empty());
}

}  // namespace
