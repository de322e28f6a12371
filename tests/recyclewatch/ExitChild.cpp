// Loads Trashwatch with a watched object, waits until the thread has begun
// its pause, prints "paused" and returns from main, which ends the process
// with the library still loaded: the end of Tesselon. The system has ended
// the thread by the time the library hears of the end, so the library must
// not wait for it: every Sleep and TerminateThread the library calls from
// then on is printed, and a stop that waited for the thread shows as those
// lines.
#include "common/ExportedFunction.h"
#include "host/HostContract.h"
#include "tests/support/Deadline.h"
#include "tests/support/ImportTable.h"
#include "tests/support/ObjectRecord.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The wrappers call the system functions themselves: only the library's
// import slots lead to them.
DWORD mainThread = 0;
HANDLE threadPaused = nullptr;

// Straight to the handle: at the end of the process the C runtime's own
// output may already be gone.
void Say(const char* line) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(std::strlen(line)), &written,
              nullptr);
}

DWORD WINAPI NotedWait(HANDLE object, DWORD milliseconds) {
    if (GetCurrentThreadId() != mainThread) SetEvent(threadPaused);
    return WaitForSingleObject(object, milliseconds);
}

// Once each: a stop that waits sleeps in a loop.
VOID WINAPI NotedSleep(DWORD milliseconds) {
    static bool said = false;
    if (!std::exchange(said, true)) Say("library slept\n");
    Sleep(milliseconds);
}

BOOL WINAPI NotedTerminateThread(HANDLE thread, DWORD code) {
    static bool said = false;
    if (!std::exchange(said, true)) Say("library terminated a thread\n");
    return TerminateThread(thread, code);
}

}  // namespace

int main() {
    mainThread = GetCurrentThreadId();
    threadPaused = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const char* dir = std::getenv("TS_PLUGIN_DIR");
    const std::string path = std::string(dir ? dir : ".") + "\\Trashwatch.dll";
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) return 2;
    if (!testsupport::PatchImport(library, "WaitForSingleObject", reinterpret_cast<void*>(&NotedWait)))
        return 4;
    const auto init = common::ExportedFunction<host::TSObjectFn>(library, "TSInit");
    uint32_t settings[6] = {4, 16, 0, 0, 0, 0};
    host::HostObject object = testsupport::ObjectRecord(1);
    if (!init || init(&object, settings) != 1) return 3;
    const auto limit = static_cast<DWORD>(testsupport::ScaledWait().count());
    if (WaitForSingleObject(threadPaused, limit) != WAIT_OBJECT_0) return 5;
    Say("paused\n");
    // Only now: the thread's first poll may sleep or end threads of its own.
    if (!testsupport::PatchImport(library, "Sleep", reinterpret_cast<void*>(&NotedSleep)) ||
        !testsupport::PatchImport(library, "TerminateThread",
                                  reinterpret_cast<void*>(&NotedTerminateThread)))
        return 6;
    return 0;
}
