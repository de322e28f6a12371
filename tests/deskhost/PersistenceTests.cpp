// The desktop file keeps every object's plug-in, position and block across
// runs, with what the plug-ins wrote into the blocks.
#include "tests/deskhost/DeskFixture.h"

#include "deskhost/DesktopFile.h"
#include "host/HostContract.h"

#include <cstdlib>
#include <cstring>

using namespace deskhosttest;
using namespace std::chrono_literals;

namespace {

std::vector<deskhost::DesktopRecord> ParseSaved(const std::string& text) {
    std::vector<std::string> problems;
    deskhost::DesktopContents contents = deskhost::ParseDesktop(text, problems);
    // The message is evaluated only when the check fails, so front() is not reached with an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    return contents.records;
}

template <typename Block>
Block BlockOf(const deskhost::DesktopRecord& record) {
    Block block{};
    EXPECT_EQ(record.block.size(), sizeof block);
    // EXPECT_EQ does not stop the function, so the copy is bounded by the shorter size. With a
    // short record the rest of the block stays zero.
    std::memcpy(&block, record.block.data(), std::min(sizeof block, record.block.size()));
    return block;
}

using Persistence = DeskFixture;

// Follows each block from the running plug-in into the file, and from there into the TSInit call
// of a second run.
TEST_F(Persistence, BlocksPositionsAndUnknownKeysSurviveARestart) {
    writeDesktop("; my desk\r\n" +
                 Section("a", "FakeDrawn", 10, 20, "note=kept for a later version\r\n") +
                 Section("b", "FakeTile", -30, 400));
    start();
    // These four requests for id 1 are what the check for at least four draws counts on. They have
    // to be pumped before the block is copied below.
    for (int i = 0; i < 4; ++i)
        PostMessageA(desk().mainWindow(), host::kRedrawRequest, object(1).record().tag, 1);
    PumpQueued();
    // Moves the tile from its file position of -30, 400, so the saved 300, 250 can only come from
    // the window's new place. The zero size is ignored because of SWP_NOSIZE.
    SetWindowPos(object(2).window.get(), nullptr, 300, 250, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::vector<uint8_t> firstBlock = object(1).block();
    finish();

    const std::string saved = readDesktop();
    EXPECT_EQ(saved.rfind("; my desk\r\n", 0), 0u) << "the comment heads the file still";
    const auto records = ParseSaved(saved);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].plugin, "FakeDrawn");
    EXPECT_EQ(records[0].position.x, 10);
    EXPECT_EQ(records[0].position.y, 20);
    EXPECT_EQ(records[0].block, firstBlock);
    const auto first = BlockOf<fake::DrawnBlock>(records[0]);
    // TSInit adds the object's id to the base, so the first object's stamp is 0x5EA10001.
    EXPECT_EQ(first.stamp, fake::kStampBase + 1);
    EXPECT_GE(first.draws, 4u) << "the draws the plug-in counted are in the file";
    EXPECT_EQ(records[0].extraLines, std::vector<std::string>{"note=kept for a later version"});
    EXPECT_EQ(records[1].plugin, "FakeTile");
    EXPECT_EQ(records[1].position.x, 300) << "moved";
    EXPECT_EQ(records[1].position.y, 250);

    // The next run hands the plug-ins exactly the blocks they left, without defaults.
    drawn->reset();
    tile->reset();
    start();
    const auto calls = drawn->calls();
    ASSERT_FALSE(calls.empty());
    // A request for defaults would show up as TSDefault ahead of TSInit. The fake copies
    // blockOnEntry before it writes its stamp, so the comparison below sees what the host passed
    // in.
    EXPECT_EQ(std::string(calls[0].entry), "TSInit");
    EXPECT_EQ(std::memcmp(calls[0].blockOnEntry, records[0].block.data(), records[0].block.size()), 0);
    EXPECT_EQ(std::string(tile->calls().at(0).entry), "TSInit");
    EXPECT_EQ(object(2).position.x, 300);
}

TEST_F(Persistence, RemovedObjectLeavesTheFile) {
    writeDesktop(Section("a", "FakeDrawn", 0, 0) + Section("b", "FakeDrawn", 60, 0));
    start();
    // The removal is waited for before finish(), so that the saved file reflects it. The two
    // sections differ in x, and the 60 below tells that the second one stayed.
    desk().requestRemove(object(1));
    testsupport::WaitFor("object 1 removed", [&] { return desk().find(1) == nullptr; });
    finish();
    const auto records = ParseSaved(readDesktop());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].position.x, 60);
}

TEST_F(Persistence, FirstRunBuildsTheDefaultDesktopAndKeepsMissingPluginsForLater) {
    // No desktop file; the folder holds none of the default plug-ins.
    start();
    EXPECT_TRUE(desk().objects().empty());
    EXPECT_EQ(reports().size(), 3u) << "one line per missing plug-in, not per object";
    finish();
    const auto records = ParseSaved(readDesktop());
    ASSERT_EQ(records.size(), 7u);
    const char* presets[] = {"cpu-graph",         "memory-graph",    "cpu-bar", "battery-bar",
                             "horizontal-slider", "vertical-slider", "watcher"};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].preset, presets[i]);
        // With no plug-in there to fill a block, the record carries just its preset and an empty
        // block.
        EXPECT_TRUE(records[i].block.empty());
    }
}

TEST_F(Persistence, DefaultMetersGetTheirMonitorAndStyleFromTheRealMeterra) {
    const char* dist = std::getenv("TS_PLUGIN_DIR");
    // Has to stop the test here, because start() would build a std::string from the null pointer.
    ASSERT_NE(dist, nullptr);
    start(dist);
    finish();
    const auto records = ParseSaved(readDesktop());
    // The loop below indexes the first four records, so fewer must end the test.
    ASSERT_GE(records.size(), 4u);
    struct Expected {
        int32_t monitor, style, width, height, fill;
    } expected[] = {
        {0, 1, 120, 60, 1},  // CPU, filled graph
        {1, 1, 120, 60, 0},  // memory, line graph
        {0, 2, 120, 30, 0},  // CPU, horizontal bar
        {2, 3, 44, 60, 0},   // battery, vertical bar
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(records[i].plugin, "Meterra");
        // 44 bytes are exactly the eleven 32-bit words copied below. Any other size ends the test
        // before memcpy could read past the block.
        ASSERT_EQ(records[i].block.size(), 44u);
        int32_t words[11];
        std::memcpy(words, records[i].block.data(), sizeof words);
        EXPECT_EQ(words[5], expected[i].monitor);
        EXPECT_EQ(words[4], expected[i].style);
        EXPECT_EQ(words[1], expected[i].width);
        EXPECT_EQ(words[2], expected[i].height);
        EXPECT_EQ(words[10], expected[i].fill);
        EXPECT_EQ(words[3], 100) << "polled often enough to fill the graph in seconds";
        EXPECT_EQ(words[8], 0x00FFFFFF) << "the label colour is Meterra's own default";
    }
}

}  // namespace
