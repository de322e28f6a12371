// Opens Trashwatch's properties dialog for a screenshot:
// `trashwatch_properties_show PATH\Trashwatch.dll`. Prints READY once the
// dialog is up and then waits to be ended.
#include "host/HostContract.h"
#include "recyclewatch/RecycleWatchSettings.h"
#include "tests/recyclewatch/DialogDriver.h"
#include "tests/support/Deadline.h"
#include "tests/support/PluginLibrary.h"

#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trashwatch_properties_show PATH\\Trashwatch.dll\n");
        return 2;
    }
    testsupport::PluginLibrary trashwatch(testsupport::AtPath{argv[1]});
    if (!trashwatch.loaded()) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    // Both exports are called below, so a library lacking either one ends here.
    if (!trashwatch.defaults || !trashwatch.config) return 1;

    recyclewatch::RecycleWatchSettings block{};
    trashwatch.defaults(nullptr, &block);
    block.notifyCritical = 1;
    block.criticalLimit = 100;
    block.warningLimit = 50;
    // Started before config is called, because that call keeps this thread busy while the dialog
    // is open and only another thread can report it.
    std::thread player([] {
        const bool shown = testsupport::WaitWithoutPumping(
            "the properties dialog", [] { return trashwatchtest::FindPropertiesDialog() != nullptr; });
        std::printf(shown ? "READY\n" : "no dialog appeared\n");
        // Output to a pipe is buffered and the process keeps running, so without the flush a
        // waiting reader might not see the line.
        std::fflush(stdout);
    });
    host::HostObject object{};
    trashwatch.config(&object, &block, nullptr);
    // Destroying a thread that is still joinable would terminate the program.
    player.join();
    return 0;
}
