// Library load and unload with the watcher thread: how the thread ends, a
// tight load/unload loop, and the end of the process.
#include "common/Raii.h"
#include "recyclewatch/BinMeasure.h"
#include "tests/recyclewatch/PollMarker.h"
#include "tests/recyclewatch/ThreadCensus.h"
#include "tests/recyclewatch/WatcherFixture.h"
#include "tests/support/Fuzz.h"
#include "tests/support/ImportTable.h"

#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace trashwatchtest {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { trash.clear(); }
    void TearDown() override { trash.clear(); }
    TrashFolder trash;
};

// The watcher thread's exit code: 1 when it ended by itself, 0 when the stop
// had to terminate it, which it does only after 2000 ms. An interval of an
// hour makes the difference: only a wake from the stop ends such a pause.
constexpr DWORD kEndedByItself = 1;
constexpr uint32_t kAnHour = 3600;

DWORD ExitCodeOnceEnded(HANDLE thread) {
    testsupport::WaitWithoutPumping("the watcher thread to end",
                                    [&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; });
    DWORD exitCode = 99;
    GetExitCodeThread(thread, &exitCode);
    return exitCode;
}

double MillisecondsOf(const std::function<void()>& action) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    action();
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

struct UnloadCase {
    const char* name;
    uint32_t checkInterval;
    int items;
    bool watched;       // an object stays in the table until the unload
    bool waitForPause;  // else the unload comes during the first poll
};

TEST_F(Lifecycle, UnloadWakesThePausingThreadWhichEndsByItself) {
    const UnloadCase cases[] = {
        {"pausing an hour", kAnHour, 2, true, true},
        {"pausing 1 s", 1, 2, true, true},
        {"polling without pause", 0, 25, true, true},
        {"no object, pausing an hour", kAnHour, 2, false, true},
        {"during the first poll", kAnHour, 25, true, false},
    };
    testsupport::HostWindow mainWindow;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trash.clear();
        trash.addMany(c.items);
        const auto before = ThreadsOfThisProcess();
        testsupport::PluginLibrary library("Trashwatch");
        ASSERT_TRUE(library.loaded());
        common::UniqueHandle thread;
        {
            const PollMarker marker(library.module());
            ASSERT_TRUE(marker.patched());
            // The first object of the load sets the interval, also for the
            // pauses after it is gone.
            uint32_t settings[6] = {c.checkInterval, 16, 0, 0, 0, 0};
            host::HostObject object = testsupport::ObjectRecord(1);
            ASSERT_EQ(library.init(&object, settings), 1);
            if (!c.watched) library.uninit(&object, nullptr);
            thread.reset(OpenNewThread(before));
            ASSERT_TRUE(thread) << "one watcher thread per load, from its first entry point on";
            if (c.waitForPause)
                testsupport::WaitWithoutPumping("the thread's first pause",
                                                [] { return PollMarker::Pauses() >= 1; });
        }
        const double ms = MillisecondsOf([&] { library.unload(); });
        std::printf("unload %-28s %7.1f ms\n", c.name, ms);
        EXPECT_EQ(ExitCodeOnceEnded(thread.get()), kEndedByItself) << "not terminated (exit code 0)";
    }
}

TEST_F(Lifecycle, AThreadThatNeverRanIsEndedAtUnloadAndNeverRunsLater) {
    const auto before = ThreadsOfThisProcess();
    {
        testsupport::PluginLibrary library("Trashwatch");
        ASSERT_TRUE(library.loaded());
    }
    // A thread jumping into the unmapped library would crash us before it ended.
    testsupport::WaitWithoutPumping("every thread of the load to end",
                                    [&] { return ThreadsOfThisProcess() == before; });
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
    double slowest = 0;
    int threads = 0;
    std::vector<int> terminated;
    for (int pass = 0; pass < passes; ++pass) {
        const auto passBefore = ThreadsOfThisProcess();
        testsupport::PluginLibrary library("Trashwatch");
        ASSERT_TRUE(library.loaded()) << "pass " << pass;
        uint32_t settings[6] = {pass % 3 == 2 ? 0 : kAnHour, 16, 1, 1, 1, 1};
        host::HostObject object = testsupport::ObjectRecord(pass);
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
        const common::UniqueHandle thread(pass % 4 == 0 ? nullptr : OpenNewThread(passBefore));
        if (pass % 4 != 0) {
            EXPECT_TRUE(thread) << "pass " << pass << ": its one watcher thread";
        }
        if (pass % 8 == 7) testsupport::DispatchQueued();
        slowest = std::max(slowest, MillisecondsOf([&] { library.unload(); }));
        if (thread) {
            ++threads;
            if (ExitCodeOnceEnded(thread.get()) != kEndedByItself) terminated.push_back(pass);
        }
    }
    std::printf("%d passes, %d watcher threads, in %lu ms, slowest unload %.1f ms\n", passes, threads,
                static_cast<unsigned long>(GetTickCount() - start), slowest);
    EXPECT_EQ(terminated, std::vector<int>{}) << "passes whose thread the stop terminated";
    testsupport::WaitWithoutPumping("every watcher thread to end",
                                    [&] { return ThreadsOfThisProcess() == before; });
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
    bool ended = false;
};

// A sibling program started with its output on a pipe; finish() waits for
// its end and collects the output. This program is itself a Wine program,
// so the child always finds the Wine server warm. The children print a few
// lines, well within what a pipe holds, so several can run before any is read.
class Child {
public:
    explicit Child(const char* name, const char* arguments = "") : name_(name) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        common::UniqueHandle writeEnd;
        if (!CreatePipe(readEnd_.put(), writeEnd.put(), &inherit, 0)) return;
        SetHandleInformation(readEnd_.get(), HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd.get();
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION child{};
        std::string commandLine = "\"" + SiblingPath(name) + "\" " + arguments;
        const bool started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                            nullptr, &startup, &child) != FALSE;
        EXPECT_TRUE(started) << commandLine;
        if (!started) return;
        process_.reset(child.hProcess);
        thread_.reset(child.hThread);
    }

    ChildResult finish() {
        ChildResult result;
        if (!process_) return result;
        auto drain = [&] {
            DWORD waiting = 0;
            char chunk[256];
            DWORD got = 0;
            while (PeekNamedPipe(readEnd_.get(), nullptr, 0, nullptr, &waiting, nullptr) &&
                   waiting > 0 && ReadFile(readEnd_.get(), chunk, sizeof chunk, &got, nullptr) &&
                   got > 0)
                result.output.append(chunk, got);
        };
        const std::string what = name_ + " to end";
        if (testsupport::WaitWithoutPumping(what.c_str(), [&] {
                drain();
                return WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
            })) {
            result.ended = true;
            GetExitCodeProcess(process_.get(), &result.exitCode);
        } else {
            TerminateProcess(process_.get(), 98);
        }
        drain();
        return result;
    }

private:
    std::string name_;
    common::UniqueHandle readEnd_, process_, thread_;
};

ChildResult RunChild(const char* name, const char* arguments = "") {
    return Child(name, arguments).finish();
}

// At the end of the process the system has already ended the thread, and
// the library must see that instead of waiting up to 2000 ms for it to stop
// (the child prints every Sleep and TerminateThread of the library's once
// the thread is in its pause).
TEST_F(Lifecycle, TheEndOfTheProcessDoesNotWaitForTheThreadTheSystemEnded) {
    const ChildResult child = RunChild("trashwatch_exit_child.exe");
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.exitCode, 0u) << "2: no library, 3: TSInit refused, 4 and 6: an import not "
                                     "patched, 5: the thread never paused; output: "
                                  << child.output;
    EXPECT_EQ(child.output, "paused\n") << "the library waited for a thread already gone";
}

// A host scanning its plug-in folder loads each DLL and unloads it without a
// call. Such a load must start no thread: a thread ended at unload before it
// ever ran took the whole 32-bit process down with it, silently. Several
// scanning processes, since the failure came in about half of them. Never
// shortened (TS_LOOP_SCALE): fewer could miss it. They run side by side, as
// their time goes mostly on waits for the Wine server.
TEST_F(Lifecycle, AScanningHostSurvivesLoadsAndUnloadsWithoutAnEntryPoint) {
    constexpr int kRuns = 6;
    std::vector<std::unique_ptr<Child>> children;
    for (int run = 1; run <= kRuns; ++run)
        children.push_back(std::make_unique<Child>("trashwatch_scan_child.exe"));
    for (int run = 1; run <= kRuns; ++run) {
        const ChildResult child = children[run - 1]->finish();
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
    // A thread is listed from its creation on, whether or not it has run.
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

// The shell on a cold start, or with slow removable and network drives:
// every folder call waits until the test opens the gate, which it does only
// once TSInit has returned. A TSInit that waited on the shell would wait for
// the gate until the deadline gave up on it.
HANDLE shellGate = nullptr;
std::atomic<int> shellCalls{0};
std::atomic<bool> shellGaveUp{false};

void WaitAtTheGate() {
    ++shellCalls;
    if (WaitForSingleObject(shellGate, static_cast<DWORD>(testsupport::ScaledWait().count())) !=
        WAIT_OBJECT_0)
        shellGaveUp = true;
}
HRESULT WINAPI SlowSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* idList) {
    WaitAtTheGate();
    return SHGetSpecialFolderLocation(owner, folder, idList);
}
HRESULT WINAPI SlowDesktopFolder(IShellFolder** folder) {
    WaitAtTheGate();
    return SHGetDesktopFolder(folder);
}

// A wait of the entry point's thread that ran out: TSInit waiting its limit
// for something the slow shell holds up, rather than returning at once.
DWORD entryThread = 0;
std::atomic<bool> entryWaitRanOut{false};
DWORD WINAPI NotedWait(HANDLE object, DWORD milliseconds) {
    const DWORD result = WaitForSingleObject(object, milliseconds);
    if (result == WAIT_TIMEOUT && GetCurrentThreadId() == entryThread) entryWaitRanOut = true;
    return result;
}

TEST_F(Lifecycle, TheFirstEntryPointDoesNotWaitForASlowShell) {
    testsupport::HostWindow mainWindow;
    testsupport::PluginLibrary library("Trashwatch");
    ASSERT_TRUE(library.loaded());
    const common::UniqueHandle gate(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    shellGate = gate.get();
    shellCalls = 0;
    shellGaveUp = false;
    void* location = testsupport::PatchImport(library.module(), "SHGetSpecialFolderLocation",
                                              reinterpret_cast<void*>(&SlowSpecialFolderLocation));
    void* desktop = testsupport::PatchImport(library.module(), "SHGetDesktopFolder",
                                             reinterpret_cast<void*>(&SlowDesktopFolder));
    entryThread = GetCurrentThreadId();
    entryWaitRanOut = false;
    void* wait = testsupport::PatchImport(library.module(), "WaitForSingleObject",
                                          reinterpret_cast<void*>(&NotedWait));
    ASSERT_NE(location, nullptr);
    ASSERT_NE(desktop, nullptr);
    ASSERT_NE(wait, nullptr);
    trash.add("item");
    // TSInit is the first call that gives the thread something to measure:
    // the thread starts with it and polls at once.
    uint32_t settings[6] = {1, 16, 0, 0, 0, 0};
    host::HostObject object = testsupport::ObjectRecord(5);
    ASSERT_EQ(library.init(&object, settings), 1);
    EXPECT_FALSE(shellGaveUp.load()) << "TSInit returned only once the shell had been given up on";
    EXPECT_FALSE(entryWaitRanOut.load()) << "TSInit waited out a limit while the shell was slow";
    SetEvent(gate.get());
    // The slow set-up is the thread's own: the watcher still works after it.
    testsupport::WaitFor("a notification once the shell answered",
                         [&] { return !mainWindow.messagesOf(host::kObjectNotification).empty(); });
    EXPECT_GT(shellCalls.load(), 0) << "the poll went through the slow shell";
    library.uninit(&object, nullptr);
    testsupport::PatchImport(library.module(), "SHGetSpecialFolderLocation", location);
    testsupport::PatchImport(library.module(), "SHGetDesktopFolder", desktop);
    testsupport::PatchImport(library.module(), "WaitForSingleObject", wait);
    library.unload();
    shellGate = nullptr;
}

}  // namespace
}  // namespace trashwatchtest
