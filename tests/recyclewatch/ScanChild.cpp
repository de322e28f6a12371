// A host scanning its plug-in folder: loads Trashwatch and unloads it again
// without calling any entry point, twenty times, then loads it for real and
// asks TSGetPluginInfo. Prints how far it got; exits with 7 only at the end,
// so a process that the library's unload ends early shows as another code.
#include "common/ExportedFunction.h"
#include "host/HostContract.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    const char* dir = std::getenv("TS_PLUGIN_DIR");
    const std::string path = std::string(dir ? dir : ".") + "\\Trashwatch.dll";
    for (int cycle = 1; cycle <= 20; ++cycle) {
        HMODULE library = LoadLibraryA(path.c_str());
        if (!library) return 2;
        FreeLibrary(library);
        std::printf("cycle %d\n", cycle);
        std::fflush(stdout);
    }
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) return 3;
    const auto info = common::ExportedFunction<host::TSGetPluginInfoFn>(library, "TSGetPluginInfo");
    int32_t size = 0, kind = 0;
    const char* text = nullptr;
    if (!info || info(&size, &text, &kind) != 1 || size != 24 || kind != 1) return 4;
    FreeLibrary(library);
    std::printf("answered\n");
    std::fflush(stdout);
    return 7;
}
