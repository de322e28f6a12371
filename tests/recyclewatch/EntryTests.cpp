// Trashwatch's exports, description, defaults, table limits and version
// resource, through the real DLL.
#include "tests/recyclewatch/PollMarker.h"
#include "tests/recyclewatch/WatcherFixture.h"
#include "tests/support/Fuzz.h"
#include "tests/support/ResourceCounts.h"
#include "tests/support/VersionInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace trashwatchtest {
namespace {

class Entries : public WatcherFixture {};

// Walks the export table of the loaded image, where each offset counts from the module handle: DOS
// header, NT headers, export directory, name array. Looking names up one by one could show that
// the expected ones exist, but not that there are no others.
std::vector<std::string> ExportedNames(HMODULE module) {
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> found;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        found.push_back(reinterpret_cast<const char*>(base + names[i]));
    EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames) << "no exports by ordinal only";
    // Sorted so that the result can be compared with a list in alphabetical order.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(Entries, ExportsExactlyTheSixEntryPointsAndNoDrawing) {
    EXPECT_EQ(ExportedNames(trashwatch->module()),
              (std::vector<std::string>{"TSCommand", "TSConfig", "TSDefault", "TSGetPluginInfo",
                                        "TSInit", "TSUninit"}));
    EXPECT_EQ(trashwatch->drawMsg, nullptr);
    EXPECT_EQ(trashwatch->getObjectSize, nullptr);
}

// No object is watched at this point: the host may ask for the description before it creates one.
// The 24 bytes are the six 32-bit words of the settings block.
TEST_F(Entries, DescribesItselfAsACommandObjectOf24BytesBeforeAnyObjectExists) {
    int32_t size = 0, kind = 0;
    const char* description = nullptr;
    EXPECT_EQ(trashwatch->getPluginInfo(&size, &description, &kind), 1);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(kind, 1);
    ASSERT_NE(description, nullptr);
    const std::string text = description;
    // The length is checked apart from the text, so a stray or lost character shows as a plain
    // number before the long comparison.
    EXPECT_EQ(text.size(), 718u);
    EXPECT_EQ(text,
              "ALPHA VERSION PLUGIN. USE AT YOUR OWN RISK.\n\n"
              "A simple TS plugin to notify when the recycle bin content has changed. Message "
              "8750393 is sent whenever the recycle bin is emptied. Message 8750394 is sent "
              "whenever the recycle bin is filled. If you make use of the bin overflow options, "
              "message 8750395 is sent whenever the bin overflows and message 8750396 is sent "
              "whenever the bin receeds back below the overflow level. These 4 messages must be "
              "the only messages specified in order for the plugin to work properly.\n\n"
              "You may also configure the object referencing this plugin with a class of "
              "\"custom\" and then set the class's configuration parameter 1 to \"empty\". Then, "
              "when you click on the object the bin will be emptied.");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(trashwatch->getPluginInfo(nullptr, nullptr, nullptr), 1) << "null outputs are skipped";
}

// The first half checks a library nobody has used yet, the second what TSDefault answers once
// objects are watched.
TEST_F(Entries, DefaultsCarryTheIntervalsInForceAndWriteOnlyTheBlock) {
    testsupport::GuardedBlock block(24);
    std::mt19937 random(1);
    // The block starts with random bytes, so the zeros expected below must have been written by
    // the call. The fixed seed gives the same bytes on each run, and the guards around the 24
    // bytes show a write outside them.
    block.randomize(random);
    EXPECT_EQ(trashwatch->defaults(nullptr, block.data()), 1);
    uint32_t words[6];
    std::memcpy(words, block.data(), sizeof words);
    EXPECT_EQ(words[0], 4u);
    EXPECT_EQ(words[1], 16u);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(words[i], 0u) << "word " << i;
    EXPECT_TRUE(block.guardsIntact());

    RecycleWatchSettings first = settingsWith(30);
    first.refreshInterval = 60;
    ASSERT_EQ(watch(1, first), 1);
    // The second object asks for 5, but the defaults must go on giving the first object's 30 and
    // 60.
    RecycleWatchSettings second = settingsWith(5);
    ASSERT_EQ(watch(2, second), 1);
    RecycleWatchSettings fresh{};
    // Filled with 0xEE so that a word the call leaves alone cannot pass for a zero.
    std::memset(&fresh, 0xEE, sizeof fresh);
    trashwatch->defaults(nullptr, &fresh);
    EXPECT_EQ(fresh.checkInterval, 30u) << "the first object of the process set the intervals";
    EXPECT_EQ(fresh.refreshInterval, 60u);
    // The four words joined by OR give 0 only if each of them is 0.
    EXPECT_EQ(fresh.notifyCritical | fresh.notifyWarning | fresh.criticalLimit | fresh.warningLimit, 0u);
    unwatch(1);
    unwatch(2);
}

// Ids 1 to 4 fill the table, so 5 is refused until 4 is removed. Removing the unknown id 5 while
// the table is full still answers 1.
TEST_F(Entries, TheTableTakesFourObjectsAndRefusesTheFifth) {
    RecycleWatchSettings settings = settingsWith(30);
    for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(watch(id, settings), 1);
    EXPECT_EQ(watch(5, settings), 0);
    EXPECT_EQ(unwatch(5), 1) << "unknown ids are ignored";
    EXPECT_EQ(unwatch(4), 1);
    EXPECT_EQ(watch(5, settings), 1) << "a freed entry takes a new object";
    // TSInit needs both the object and the settings and answers 0 if either is null, while
    // TSUninit accepts null and answers 1.
    EXPECT_EQ(trashwatch->init(nullptr, &settings), 0);
    host::HostObject object = testsupport::ObjectRecord(6);
    EXPECT_EQ(trashwatch->init(&object, nullptr), 0);
    EXPECT_EQ(trashwatch->uninit(nullptr, nullptr), 1);
    // Id 4 is already gone by now; removing it again does nothing, so the loop can run over all
    // the ids used.
    for (int32_t id = 1; id <= 5; ++id) unwatch(id);
}

// The watcher draws nothing, but its entry points, its thread's polls (COM,
// the shell) and the command make kernel handles and may make GDI objects.
// The counts are taken as the thread begins a pause, when a poll holds
// nothing any more; a first round makes what is made once per process.
TEST_F(Entries, AThousandCallsLeaveNoHandleAndNoGdiObjectBehind) {
    const PollMarker marker(trashwatch->module());
    ASSERT_TRUE(marker.patched());
    trash.addMany(3);
    // Object 1 stays watched until the end, so the table never empties while the others come and
    // go, and the thread has something to poll. The waits for its pauses depend on that.
    RecycleWatchSettings anchor = settingsWith(1);
    ASSERT_EQ(watch(1, anchor), 1);
    int32_t nextId = 2;
    // Five kinds of call take turns. Case 2 watches an id and case 3 removes the same id and moves
    // on to the next, so at most two objects are watched at once and the table of four never
    // fills.
    auto call = [&](int i) {
        RecycleWatchSettings settings = settingsWith(1, 1, 1);
        int32_t size = 0, kind = 0;
        const char* text = nullptr;
        switch (i % 5) {
        case 0: trashwatch->defaults(nullptr, &settings); break;
        case 1: trashwatch->getPluginInfo(&size, &text, &kind); break;
        case 2: watch(nextId, settings); break;
        case 3: unwatch(nextId++); break;
        default:
            // True for i = 4, 104, 204 and so on, all of which reach this branch because they
            // leave 4 when divided by 5. The command thus runs once in the first hundred calls and
            // ten times in a thousand, and an item is added after each so the bin has contents
            // again.
            if (i % 100 == 4) {
                trashwatch->command(nullptr, nullptr);
                trash.add("again" + std::to_string(i));
            }
            break;
        }
    };
    // The number of pauses is read first and the wait is for a higher one, so a pause that began
    // before the call does not count. The thread has then finished a poll since the last calls.
    auto countsAtAPause = [&] {
        const long pauses = PollMarker::Pauses();
        testsupport::WaitFor("the thread's next pause", [&] { return PollMarker::Pauses() > pauses; });
        return std::make_pair(testsupport::HandleCount(), testsupport::CountGdiObjects().all);
    };
    // A hundred is a multiple of five, so the round ends with its last object removed again and
    // only object 1 left when the counts are taken.
    for (int i = 0; i < 100; ++i) call(i);
    countsAtAPause();  // a poll after the command, too
    const auto before = countsAtAPause();
    const int calls = testsupport::ScaledCount(1000);
    for (int i = 0; i < calls; ++i) call(i);
    // One pause is passed over here as it was before the first count, so both counts are taken at
    // the same stage.
    countsAtAPause();
    const auto after = countsAtAPause();
    std::printf("%d calls: %lu -> %lu handles, %lu -> %lu GDI objects\n", calls,
                static_cast<unsigned long>(before.first), static_cast<unsigned long>(after.first),
                static_cast<unsigned long>(before.second), static_cast<unsigned long>(after.second));
    EXPECT_EQ(after.first, before.first) << "kernel handles";
    EXPECT_EQ(after.second, before.second) << "GDI objects";
    unwatch(1);
}

TEST_F(Entries, CarriesItsVersionResource) {
    char path[MAX_PATH];
    GetModuleFileNameA(trashwatch->module(), path, MAX_PATH);
    const testsupport::VersionInfo info(path);
    const VS_FIXEDFILEINFO* fixed = info.fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(4, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0u);
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(2, 2));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    // The strings are filed under language 0x0409, US English, and code page 1200, which is
    // UTF-16.
    EXPECT_EQ(info.translation(), std::make_pair(WORD{0x0409}, WORD{1200}));

    const std::pair<const char*, const char*> strings[] = {
        {"Comments", "For use with Halvane's Tesselon application"},
        {"FileDescription", "Trashwatch"},
        {"InternalName", "Trashwatch"},
        {"ProductName", "Trashwatch"},
        {"FileVersion", "1.4"},
        {"OriginalFilename", "Trashwatch.dll"},
        {"ProductVersion", "0.2.2"},
        {"LegalTrademarks", ""},
        {"PrivateBuild", ""},
        {"SpecialBuild", ""},
    };
    for (const auto& [key, value] : strings) EXPECT_EQ(info.text(key), value) << key;
}

}  // namespace
}  // namespace trashwatchtest
