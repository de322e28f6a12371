/*
 * Restarts the running program once with a per-program Wine setting and waits for it. The platform
 * test and the marker variable come before any change, so a process that has the right version, or
 * was itself relaunched, returns false and goes on with its own work.
 */
#include "tests/support/Process.h"

#include "common/Raii.h"

#include <windows.h>

#include <string>

namespace testsupport {

bool RelaunchAsWin9x(int* exitCode) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return false;
    // A child that still sees NT must not relaunch forever; its tests then fail.
    if (GetEnvironmentVariableA("TS_RELAUNCHED", nullptr, 0) != 0) return false;
    // Must precede CreateProcessA: its null environment argument gives the child a copy of this
    // process's variables.
    SetEnvironmentVariableA("TS_RELAUNCHED", "1");

    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe(path, length);
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // the name.
    const std::string name = exe.substr(exe.find_last_of("\\/") + 1);
    const std::string keyName = "Software\\Wine\\AppDefaults\\" + name;
    common::UniqueHKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                        nullptr) == ERROR_SUCCESS) {
        // An array, not a pointer, so that sizeof counts the terminating zero that REG_SZ data
        // includes: 6 bytes.
        static const char kWin98[] = "win98";
        RegSetValueExA(key.get(), "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(kWin98),
                       sizeof kWin98);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string commandLine = GetCommandLineA();
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        *exitCode = 2;
        // True although no child ran: the caller is to exit with 2, not run the tests here.
        return true;
    }
    const common::UniqueHandle thread(process.hThread), child(process.hProcess);
    WaitForSingleObject(child.get(), INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(child.get(), &code);
    *exitCode = static_cast<int>(code);
    return true;
}

}  // namespace testsupport
