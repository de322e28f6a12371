// Loads Trashwatch with a watched object, lets the thread settle into its
// four-second pause, prints the tick count and returns from main, which ends
// the process with the library still loaded: the end of Tesselon. With
// --no-entry-point it calls nothing, so no thread is started: the same end
// without the thread.
#include "host/HostContract.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* dir = std::getenv("TS_PLUGIN_DIR");
    const std::string path = std::string(dir ? dir : ".") + "\\Trashwatch.dll";
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) return 2;
    auto init =
        reinterpret_cast<host::TSObjectFn>(reinterpret_cast<void*>(GetProcAddress(library, "TSInit")));
    uint32_t settings[6] = {4, 16, 0, 0, 0, 0};
    host::HostObject object{};
    object.id = 1;
    const bool watch = !(argc > 1 && std::string(argv[1]) == "--no-entry-point");
    if (watch && (!init || init(&object, settings) != 1)) return 3;
    Sleep(300);
    std::printf("%lu\n", static_cast<unsigned long>(GetTickCount()));
    std::fflush(stdout);
    return 0;
}
