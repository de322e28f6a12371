// The walk of the bin folder: byte arithmetic, batches of ten and the
// release of everything obtained, through fakes of the shell (Wine's bin
// items carry no sizes); and the item count of Wine's real bin.
#include "recyclewatch/BinMeasure.h"
#include "recyclewatch/BinQuantities.h"
#include "tests/recyclewatch/FakeShell.h"
#include "tests/recyclewatch/TrashFolder.h"

#include <gtest/gtest.h>

#include <shellapi.h>

using namespace recyclewatch;
using trashwatchtest::FakeItem;
using trashwatchtest::FakeShell;
using trashwatchtest::Refusal;

namespace {

constexpr uint64_t kGiB = 1ull << 30;

// Gives a size and leaves the item's remaining fields at their defaults.
std::vector<FakeItem> ItemsOfSize(int count, uint64_t size) {
    return std::vector<FakeItem>(static_cast<size_t>(count), FakeItem{size});
}

// Compared as a list, so the order matters as well as the names: a missing, repeated or misplaced
// release fails the test.
const std::vector<std::string> kEverythingReleased = {"enumerator", "bin folder", "desktop",
                                                      "allocator"};

// One bin and what its walk must yield. fetchedPerCall lists how many items each request for a
// batch returned, which shows where the walk stopped asking.
struct WalkCase {
    const char* name;
    std::vector<FakeItem> items;
    uint64_t itemCount;
    uint64_t byteTotal;
    std::vector<ULONG> fetchedPerCall;
};

// A full batch does not tell whether more follows, so twenty items need a third request that
// returns none. Twenty-five end with the short batch of five. The 5 GiB item does not fit in 32
// bits, so its total is right only if the high half of the size is used too.
TEST(BinWalk, CountsItemsAndSumsTheirSizesInBatchesOfTen) {
    const WalkCase cases[] = {
        {"empty bin", {}, 0, 0, {0}},
        {"three items in one S_FALSE batch", {{100}, {200}, {300}}, 3, 600, {3}},
        {"exactly twenty items", ItemsOfSize(20, 1000), 20, 20000, {10, 10, 0}},
        {"twenty-five items", ItemsOfSize(25, 4), 25, 100, {10, 10, 5}},
        {"one item of 5 GiB", {{5 * kGiB}}, 1, 5368709120ull, {1}},
        {"an item without find data", {{100}, {std::nullopt}, {50}}, 3, 150, {3}},
        {"a folder counts with its own size",
         {{FakeItem{4096, FILE_ATTRIBUTE_DIRECTORY}}},
         1,
         4096,
         {1}},
        {"sizes above 4 GiB across batches",
         ItemsOfSize(11, 3 * kGiB + 7),
         11,
         11 * (3 * kGiB + 7),
         {10, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell(c.items);
        // A starting value that no case expects, so an output that is never written shows up, even
        // for the empty bin.
        uint64_t bytes = 12345;
        EXPECT_EQ(measureRecycleBin(&bytes), c.itemCount);
        EXPECT_EQ(bytes, c.byteTotal);
        EXPECT_EQ(shell.fetchedPerCall, c.fetchedPerCall);
        EXPECT_EQ(shell.lastFolderId, CSIDL_BITBUCKET);
        EXPECT_EQ(shell.lastEnumFlags, 224u);
        EXPECT_EQ(shell.idListsOutstanding(), 0) << "every identifier freed";
        EXPECT_EQ(shell.doubleFrees(), 0);
        EXPECT_EQ(shell.foreignFrees(), 0);
        EXPECT_EQ(shell.referencesHeldByCaller(), 0);
        EXPECT_EQ(shell.releases, kEverythingReleased) << "released in reverse order of obtaining";
    }
}

TEST(BinWalk, WithoutAByteOutputOnlyTheCountComesBack) {
    FakeShell shell(std::vector<FakeItem>{{100}, {200}});
    // Leaving out the byte total must not leave out the freeing of the items.
    EXPECT_EQ(measureRecycleBin(nullptr), 2u);
    EXPECT_EQ(shell.idListsOutstanding(), 0);
}

TEST(BinWalk, TheFolderIdentifierIsPassedThrough) {
    FakeShell shell(std::vector<FakeItem>{{1}});
    uint64_t bytes = 0;
    EXPECT_EQ(measureSpecialFolder(CSIDL_PERSONAL, &bytes), 1u);
    EXPECT_EQ(shell.lastFolderId, CSIDL_PERSONAL);
}

// A step at which the fake shell refuses, with the counts and releases expected from there. The
// release list grows with the step, since a later refusal has more to give back.
struct RefusalCase {
    Refusal refusal;
    const char* name;
    uint64_t itemCount;
    uint64_t byteTotal;
    std::vector<std::string> releases;
};

// With 25 items of 7 bytes, a refused second batch keeps the first ten and their 70 bytes. Earlier
// refusals leave both results at 0, which also has to replace the 99 stored beforehand.
TEST(BinWalk, ARefusalAtAnyStepKeepsTheCountsSoFarAndReleasesExactlyWhatWasObtained) {
    const RefusalCase cases[] = {
        {Refusal::Malloc, "allocator", 0, 0, {}},
        {Refusal::Location, "folder location", 0, 0, {"allocator"}},
        {Refusal::Desktop, "desktop folder", 0, 0, {"allocator"}},
        {Refusal::Bind, "binding", 0, 0, {"desktop", "allocator"}},
        {Refusal::Enum, "enumerator", 0, 0, {"bin folder", "desktop", "allocator"}},
        {Refusal::FirstNext, "first batch", 0, 0, kEverythingReleased},
        {Refusal::SecondNext, "second batch", 10, 10 * 7, kEverythingReleased},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell(ItemsOfSize(25, 7), c.refusal);
        uint64_t bytes = 99;
        EXPECT_EQ(measureRecycleBin(&bytes), c.itemCount);
        EXPECT_EQ(bytes, c.byteTotal);
        EXPECT_EQ(shell.releases, c.releases);
        EXPECT_EQ(shell.referencesHeldByCaller(), 0);
        EXPECT_EQ(shell.idListsOutstanding(), 0) << "the folder's list and every item freed";
        EXPECT_EQ(shell.doubleFrees(), 0);
        EXPECT_EQ(shell.foreignFrees(), 0);
    }
}

// Scaling by a power of two is exact in a double for these values, so plain equality is enough.
TEST(BinSize, MegabytesAreBytesTimesTwoToTheMinusTwenty) {
    EXPECT_EQ(binMegabytes(0), 0.0);
    EXPECT_EQ(binMegabytes(3 * (1 << 19)), 1.5);
    EXPECT_EQ(binMegabytes(5 * kGiB), 5120.0);
    EXPECT_EQ(binMegabytes(1), 9.5367431640625e-07);
}

// The fraction is cut off, not rounded: 9.99 of 10 gives 99, so 100 is not reported before the
// limit is reached. 1e12 of 1 would be 1e14 percent, far more than 32 bits hold, and is held at
// INT32_MAX.
TEST(BinSize, LimitPercentTruncatesAndAZeroLimitIsNone) {
    struct Case {
        double megabytes;
        uint32_t limit;
        int32_t percent;
    };
    const Case cases[] = {
        {50.0, 100, 50},
        {99.999, 100, 99},
        {100.0, 100, 100},
        {12.0, 10, 120},
        {1.5, 10, 15},
        {1.5, 2, 75},
        {0.0, 10, 0},
        {1e9, 0, 0},
        {0.0, 0, 0},
        {9.99, 10, 99},
        {10.0, 10, 100},
        {5120.0, 4294967295u, 0},
        // Far beyond the limit still reads as beyond it.
        {1e12, 1, INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(limitPercent(c.megabytes, c.limit), c.percent) << c.megabytes << " of " << c.limit;
}

// Wine's bin is the sandboxed trash: its counts are real, its sizes are not.
TEST(RealBin, CountsTheItemsInTheTrashAndReadsEmptyAfterEmptying) {
    trashwatchtest::TrashFolder trash;
    ASSERT_TRUE(trash.available());
    // The trash may still hold items from before, so it is emptied first to make the counts below
    // exact.
    trash.clear();
    uint64_t bytes = 77;
    EXPECT_EQ(measureRecycleBin(&bytes), 0u);
    EXPECT_EQ(bytes, 0u);

    trash.addMany(13);
    EXPECT_EQ(measureRecycleBin(&bytes), 13u) << "two batches through the real shell";

    // The flags suppress the question, the progress window and the sound; a dialog waiting for an
    // answer would hold up the test.
    SHEmptyRecycleBinA(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
    EXPECT_EQ(measureRecycleBin(&bytes), 0u);
    EXPECT_EQ(trash.count(), 0);
}

}  // namespace
