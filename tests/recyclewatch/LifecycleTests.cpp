// Library load and unload with the watcher thread: how fast and how the
// thread ends, a tight load/unload loop, and the end of the process.
#include "common/Raii.h"
#include "recyclewatch/BinMeasure.h"
#include "tests/recyclewatch/ThreadCensus.h"
#include "tests/recyclewatch/WatcherFixture.h"
#include "tests/support/Fuzz.h"
#include "tests/support/ImportTable.h"

#include <shlobj.h>

#include <cstdio>

using namespace std::chrono_literals;

namespace trashtest {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { trash.clear(); }
    void TearDown() override { trash.clear(); }
    TrashFolder trash;
};

struct UnloadCase {
    const char* name;
    uint32_t checkInterval;
    int items;
    int settleMs;  // time for the thread to reach its pause (or keep polling)
};

TEST_F(Lifecycle, UnloadWakesThePausingThreadWhichEndsByItselfAtOnce) {
    const UnloadCase cases[] = {
        {"pausing 4 s", 4, 2, 400},
        {"pausing 1 s", 1, 2, 400},
        {"polling without pause", 0, 25, 400},
        {"no object, pausing 4 s", 4, 0, 0},
        {"during the first poll", 4, 25, 0},
    };
    testsupport::HostWindow mainWindow;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trash.clear();
        trash.addMany(c.items);
        const auto before = ThreadsOfThisProcess();
        testsupport::PluginLibrary library("Trashwatch");
        ASSERT_TRUE(library.loaded());
        uint32_t settings[6] = {c.checkInterval, 16, 0, 0, 0, 0};
        host::HostObject object{};
        object.id = 1;
        if (c.items > 0 || c.checkInterval != 4) {
            ASSERT_EQ(library.init(&object, settings), 1);
        } else {
            int32_t size, kind;
            const char* text;
            library.getPluginInfo(&size, &text, &kind);
        }
        HANDLE thread = OpenNewThread(before);
        ASSERT_NE(thread, nullptr) << "one watcher thread per load, from its first entry point on";
        testsupport::PumpMessages(std::chrono::milliseconds(c.settleMs));

        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        library.unload();
        QueryPerformanceCounter(&end);
        const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        std::printf("unload %-26s %7.1f ms\n", c.name, ms);
        EXPECT_LT(ms, 500.0) << "no waiting for the interval, no 2000 ms termination";
        EXPECT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0) << "the thread is gone";
        DWORD exitCode = 99;
        GetExitCodeThread(thread, &exitCode);
        EXPECT_EQ(exitCode, 1u) << "ended by itself, not terminated (exit code 0)";
        CloseHandle(thread);
    }
}

TEST_F(Lifecycle, AThreadThatNeverRanIsEndedAtUnloadAndNeverRunsLater) {
    const auto before = ThreadsOfThisProcess();
    {
        testsupport::PluginLibrary library("Trashwatch");
        ASSERT_TRUE(library.loaded());
    }
    Sleep(100);  // a thread jumping into the unmapped library would crash us here
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

TEST_F(Lifecycle, TwoHundredLoadsAndUnloadsInATightLoop) {
    trash.addMany(12);
    // The shell's first-time set-up in the process needs the loader lock,
    // which an unload holds: done here first, as in a host that has run a
    // while, so that no pass unloads during it.
    {
        const common::ComApartment com;
        EXPECT_EQ(recyclewatch::measureRecycleBin(nullptr), 12u);
    }
    testsupport::HostWindow mainWindow;
    const auto before = ThreadsOfThisProcess();
    const int passes = testsupport::ScaledCount(200);
    const DWORD start = GetTickCount();
    DWORD slowest = 0;
    for (int pass = 0; pass < passes; ++pass) {
        testsupport::PluginLibrary library("Trashwatch");
        ASSERT_TRUE(library.loaded()) << "pass " << pass;
        uint32_t settings[6] = {static_cast<uint32_t>(pass % 3 == 2 ? 0 : 4), 16, 1, 1, 1, 1};
        host::HostObject object{};
        object.id = pass;
        switch (pass % 4) {
        case 0: break;  // unloaded before the thread ever ran
        case 1: {
            int32_t size, kind;
            const char* text;
            library.getPluginInfo(&size, &text, &kind);
            break;
        }
        case 2: library.init(&object, settings); break;  // unloaded during the first poll
        default:
            library.init(&object, settings);
            library.command(nullptr, nullptr);
            library.uninit(&object, settings);
            trash.add("again" + std::to_string(pass));
            break;
        }
        if (pass % 8 == 7) testsupport::PumpMessages(0ms);
        const DWORD unloadStart = GetTickCount();
        library.unload();
        slowest = std::max<DWORD>(slowest, GetTickCount() - unloadStart);
    }
    std::printf("%d passes in %lu ms, slowest unload %lu ms\n", passes,
                static_cast<unsigned long>(GetTickCount() - start), static_cast<unsigned long>(slowest));
    EXPECT_LT(slowest, 1000u);
    Sleep(100);
    EXPECT_EQ(ThreadsOfThisProcess(), before) << "no thread outlives its library";
}

std::string SiblingPath(const char* name) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe(path, length);
    return exe.substr(0, exe.find_last_of("\\/") + 1) + name;
}

struct ChildResult {
    DWORD exitCode = 99;
    std::string output;
    DWORD endedAt = 0;  // GetTickCount when its end was seen
};

// Runs a sibling program to its end, its output collected; this program is
// itself a Wine program, so the child always finds the Wine server warm.
ChildResult RunChild(const char* name, DWORD timeoutMs) {
    ChildResult result;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    common::UniqueHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) return result;
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    std::string commandLine = "\"" + SiblingPath(name) + "\"";
    const bool started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child) != FALSE;
    // The child holds the only write end now: the reads below end with it.
    writeEnd.reset();
    if (!started) return result;
    const common::UniqueHandle process(child.hProcess), thread(child.hThread);
    char chunk[256];
    DWORD got = 0;
    while (ReadFile(readEnd.get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
        result.output.append(chunk, got);
    if (WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0) {
        result.endedAt = GetTickCount();
        GetExitCodeProcess(process.get(), &result.exitCode);
    }
    return result;
}

TEST_F(Lifecycle, TheEndOfTheProcessDoesNotWaitForTheThreadTheSystemEnded) {
    const ChildResult child = RunChild("trashwatch_exit_child.exe", 10000);
    ASSERT_NE(child.endedAt, 0u) << "the child ended";
    ASSERT_EQ(child.exitCode, 0u);
    ASSERT_FALSE(child.output.empty()) << "the child printed its tick count";
    const DWORD exitMs =
        child.endedAt - static_cast<DWORD>(std::strtoul(child.output.c_str(), nullptr, 10));
    std::printf("process end with a watched object: %lu ms\n", static_cast<unsigned long>(exitMs));
    EXPECT_LT(exitMs, 1500u) << "no 2000 ms wait for a thread that is already gone";
}

// A host scanning its plug-in folder loads each DLL and unloads it without a
// call. Such a load must start no thread: a thread ended at unload before it
// ever ran took the whole 32-bit process down with it, silently. Several
// scanning processes, since the failure came in about half of them. Never
// shortened (TS_LOOP_SCALE): fewer could miss it.
TEST_F(Lifecycle, AScanningHostSurvivesLoadsAndUnloadsWithoutAnEntryPoint) {
    for (int run = 1; run <= 6; ++run) {
        const ChildResult child = RunChild("trashwatch_scan_child.exe", 60000);
        const size_t lastLine = child.output.rfind("cycle");
        EXPECT_EQ(child.exitCode, 7u)
            << "scanning process " << run << " ended early; its last line: "
            << (lastLine == std::string::npos
                    ? std::string("(none)")
                    : child.output.substr(lastLine, child.output.find('\n', lastLine) - lastLine));
        EXPECT_NE(child.output.find("answered"), std::string::npos) << "scanning process " << run;
    }
}

TEST_F(Lifecycle, ALoadWithoutAnEntryPointStartsNoThread) {
    const auto before = ThreadsOfThisProcess();
    testsupport::PluginLibrary library("Trashwatch");
    ASSERT_TRUE(library.loaded());
    Sleep(50);
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

// The shell on a cold start, or with slow removable and network drives:
// every folder call takes a second.
HRESULT WINAPI SlowSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* idList) {
    Sleep(1000);
    return SHGetSpecialFolderLocation(owner, folder, idList);
}
HRESULT WINAPI SlowDesktopFolder(IShellFolder** folder) {
    Sleep(1000);
    return SHGetDesktopFolder(folder);
}

TEST_F(Lifecycle, TheFirstEntryPointDoesNotWaitForASlowShell) {
    testsupport::HostWindow mainWindow;
    testsupport::PluginLibrary library("Trashwatch");
    ASSERT_TRUE(library.loaded());
    void* location = testsupport::PatchImport(library.module(), "SHGetSpecialFolderLocation",
                                              reinterpret_cast<void*>(&SlowSpecialFolderLocation));
    void* desktop = testsupport::PatchImport(library.module(), "SHGetDesktopFolder",
                                             reinterpret_cast<void*>(&SlowDesktopFolder));
    ASSERT_NE(location, nullptr);
    ASSERT_NE(desktop, nullptr);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int32_t size = 0, kind = 0;
    const char* text = nullptr;
    EXPECT_EQ(library.getPluginInfo(&size, &text, &kind), 1);
    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
    std::printf("first entry point with a slow shell: %.1f ms\n", ms);
    EXPECT_LT(ms, 50.0) << "the host's thread waited on the shell";
    // The slow set-up is the thread's own: the watcher still works after it.
    trash.add("item");
    uint32_t settings[6] = {1, 16, 0, 0, 0, 0};
    host::HostObject object{};
    object.id = 5;
    ASSERT_EQ(library.init(&object, settings), 1);
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return !mainWindow.messagesOf(host::kObjectNotification).empty(); },
                               std::chrono::milliseconds(15000)))
        << "a notification after the slow set-up";
    testsupport::PatchImport(library.module(), "SHGetSpecialFolderLocation", location);
    testsupport::PatchImport(library.module(), "SHGetDesktopFolder", desktop);
}

}  // namespace
}  // namespace trashtest
