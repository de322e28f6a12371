// Runs one test suite on a desktop of its own. Plug-ins find their host by
// window name ("TSmain"), and FindWindow searches only the caller's desktop,
// so suites that CTest runs side by side in one Wine prefix cannot see, or
// post to, each other's host windows.
// usage: suite-desktop PROGRAM [ARGS...]; exits with the program's exit code.
#include "common/Raii.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: suite-desktop PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string program = WindowsPath(argv[1]);
    std::string commandLine = Quoted(program);
    for (int i = 2; i < argc; ++i) commandLine += " " + Quoted(argv[i]);

    char name[64];
    std::snprintf(name, sizeof name, "suite-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    HDESK desktop = CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop) {
        std::fprintf(stderr, "suite-desktop: cannot create a desktop (error %lu)\n", GetLastError());
        return 2;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = name;
    PROCESS_INFORMATION process{};
    // Now and then, on a loaded machine, Wine fails to bring up a new process
    // and says only ERROR_INTERNAL_ERROR; the program never ran, so that says
    // nothing about it, and it gets one more start (as tools/wine-run gives
    // Wine itself). Any other failure, or a second one, ends the run.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process))
            break;
        const DWORD error = GetLastError();
        std::fprintf(stderr, "suite-desktop: cannot start %s (error %lu)\n", program.c_str(), error);
        if (error != ERROR_INTERNAL_ERROR || attempt == 2) {
            CloseDesktop(desktop);
            return 2;
        }
    }
    const common::UniqueHandle thread(process.hThread), child(process.hProcess);
    WaitForSingleObject(child.get(), INFINITE);
    DWORD exitCode = 2;
    GetExitCodeProcess(child.get(), &exitCode);
    CloseDesktop(desktop);
    // A suite that fails says so itself; one that ends before it prints (a
    // crash at start, an exception code) would otherwise leave no trace.
    if (exitCode != 0)
        std::fprintf(stderr, "suite-desktop: %s ended with exit code %lu (0x%08lX)\n", program.c_str(),
                     exitCode, exitCode);
    return static_cast<int>(exitCode);
}
