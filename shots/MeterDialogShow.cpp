// Opens Meterra's dialogs for a screenshot: `meter_dialog_show config DLL`
// shows "Meterra Config", `... about DLL` the About box over it. Prints
// READY once the dialog is up and then waits to be ended.
#include "host/HostContract.h"
#include "meter/MeterDialogIds.h"
#include "meter/MeterSettings.h"
#include "tests/meter/DialogDriver.h"
#include "tests/support/PluginLibrary.h"

#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "config") != 0 && std::strcmp(argv[1], "about") != 0)) {
        std::fprintf(stderr, "usage: meter_dialog_show config|about PATH\\Meterra.dll\n");
        return 2;
    }
    const bool about = std::strcmp(argv[1], "about") == 0;
    testsupport::PluginLibrary meterra(testsupport::AtPath{argv[2]});
    if (!meterra.loaded()) {
        std::fprintf(stderr, "cannot load %s\n", argv[2]);
        return 1;
    }
    if (!meterra.defaults || !meterra.config) return 1;

    meter::MeterSettings block{};
    meterra.defaults(nullptr, &block);
    const DWORD uiThread = GetCurrentThreadId();
    std::thread player([&] {
        HWND dialog = metertest::dialogs::WaitForDialog(uiThread, "Meterra Config");
        if (dialog && about) {
            metertest::dialogs::PostClick(dialog, IDC_ABOUT);
            dialog = metertest::dialogs::WaitForDialog(uiThread, "About Meterra", dialog);
        }
        std::printf(dialog ? "READY\n" : "no dialog appeared\n");
        std::fflush(stdout);
    });
    host::HostObject object{};
    meterra.config(&object, &block, nullptr);
    player.join();
    return 0;
}
