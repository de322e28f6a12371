// Runs one test suite on a desktop of its own. Plug-ins find their host by
// window name ("TSmain"), and FindWindow searches only the caller's desktop,
// so suites that CTest runs side by side in one Wine prefix cannot see, or
// post to, each other's host windows.
//
// A new desktop has no desktop window until Wine's explorer makes one. The
// first program to need it starts explorer and waits 10 s; on a loaded
// machine that runs out, and the program carries on under a bare stand-in
// made by the Wine server, where its timers and posted messages never reach
// its windows (a whole suite fails for want of them). So the desktop is
// brought up here, under the suites' own generous limit, before the suite
// starts.
// usage: suite-desktop PROGRAM [ARGS...]; exits with the program's exit code.
#include "common/Raii.h"
#include "tests/support/Deadline.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct CloseDesktopHandle {
    void operator()(HDESK h) const { CloseDesktop(h); }
};
using UniqueDesktop = common::UniqueAny<HDESK, CloseDesktopHandle>;

// CTest passes the suite as a Unix path; Wine maps the Unix root to Z:.
std::string WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string Quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void Mark(const char* variable);

// Starts a program on the named desktop. Now and then, on a loaded machine,
// Wine fails to bring up a new process and says only ERROR_INTERNAL_ERROR;
// the program never ran, so that says nothing about it, and it gets one more
// start (as tools/wine-run gives Wine itself). Any other failure, or a second
// one, is reported.
bool StartOn(char* desktop, const std::string& program, std::string commandLine, BOOL inherit,
             PROCESS_INFORMATION& process) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, inherit, 0, nullptr,
                           nullptr, &startup, &process))
            return true;
        const DWORD error = GetLastError();
        std::fprintf(stderr, "suite-desktop: cannot start %s (error %lu)\n", program.c_str(), error);
        if (error != ERROR_INTERNAL_ERROR || attempt == 2) return false;
        Mark("TS_RETRIED_FILE");
    }
}

// Starts the desktop's explorer, as Wine would, and waits until it waits for
// input: by then it has made the desktop window, and it keeps it while the
// desktop is open.
bool BringUp(char* desktop) {
    char windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length == 0 || length >= sizeof windows) return false;
    const std::string explorer = std::string(windows) + "\\system32\\explorer.exe";
    PROCESS_INFORMATION process{};
    if (!StartOn(desktop, explorer, Quoted(explorer) + " /desktop", FALSE, process)) return false;
    const common::UniqueHandle thread(process.hThread), shell(process.hProcess);
    const DWORD limit = static_cast<DWORD>(testsupport::ScaledWait().count());
    const DWORD idle = WaitForInputIdle(shell.get(), limit);
    // Wine also answers 0 when the process has ended.
    if (idle == 0 && WaitForSingleObject(shell.get(), 0) == WAIT_TIMEOUT) return true;
    std::fprintf(stderr, "suite-desktop: the desktop's explorer %s within %lu ms\n",
                 idle == WAIT_TIMEOUT ? "did not wait for input" : "ended or failed", limit);
    return false;
}

// Makes the file a variable names: TS_STARTED_FILE first of all (tools/wine-run
// takes a failure with it missing for Wine's own, ended before the launcher
// ran), TS_RETRIED_FILE when a start is tried again (the run counts those).
void Mark(const char* variable) {
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(variable, path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    const common::UniqueFile mark(CreateFileA(WindowsPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

int main(int argc, char** argv) {
    Mark("TS_STARTED_FILE");
    if (argc < 2) {
        std::fprintf(stderr, "usage: suite-desktop PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string program = WindowsPath(argv[1]);
    std::string commandLine = Quoted(program);
    for (int i = 2; i < argc; ++i) commandLine += " " + Quoted(argv[i]);

    char name[64];
    std::snprintf(name, sizeof name, "suite-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    const UniqueDesktop desktop(CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr));
    if (!desktop) {
        std::fprintf(stderr, "suite-desktop: cannot create a desktop (error %lu)\n", GetLastError());
        return 2;
    }
    PROCESS_INFORMATION process{};
    if (!BringUp(name) || !StartOn(name, program, commandLine, TRUE, process)) return 2;
    const common::UniqueHandle thread(process.hThread), child(process.hProcess);
    WaitForSingleObject(child.get(), INFINITE);
    DWORD exitCode = 2;
    GetExitCodeProcess(child.get(), &exitCode);
    // A suite that fails says so itself; one that ends before it prints (a
    // crash at start, an exception code) would otherwise leave no trace.
    if (exitCode != 0)
        std::fprintf(stderr, "suite-desktop: %s ended with exit code %lu (0x%08lX)\n", program.c_str(),
                     exitCode, exitCode);
    return static_cast<int>(exitCode);
}
