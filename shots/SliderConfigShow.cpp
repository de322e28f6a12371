// Opens Sliderra's configuration form for a screenshot, over a theme folder of
// three bitmaps: `slider_config_show PATH\Sliderra.dll [list]`. Names the
// folder in the registry, loads the DLL, opens the form with two of the
// bitmaps chosen (with "list", the slider bitmap's list dropped down), prints
// READY once it is painted, and waits to be ended.
#include "host/HostContract.h"
#include "slider/SliderSettings.h"
#include "formkit/Layout.h"
#include "tests/slider/SliderTestSupport.h"
#include "tests/support/Deadline.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PluginLibrary.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Named WINAPI functions: on 32-bit Windows a lambda does not convert to a
// stdcall callback. Each stops at a shown window that still has a part to paint.
BOOL CALLBACK FindUnpaintedChild(HWND window, LPARAM unpainted) {
    if (!IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE)) return TRUE;
    *reinterpret_cast<bool*>(unpainted) = true;
    return FALSE;
}

BOOL CALLBACK FindUnpaintedWindow(HWND window, LPARAM unpainted) {
    if (FindUnpaintedChild(window, unpainted)) EnumChildWindows(window, FindUnpaintedChild, unpainted);
    return *reinterpret_cast<bool*>(unpainted) ? FALSE : TRUE;
}

// Every shown window of the thread, the dropped list included, is painted.
bool Painted(DWORD thread) {
    bool unpainted = false;
    EnumThreadWindows(thread, FindUnpaintedWindow, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "list") != 0)) {
        std::fprintf(stderr, "usage: slider_config_show PATH\\Sliderra.dll [list]\n");
        return 2;
    }
    const bool dropList = argc == 3;
    slidertest::ThemeFolder theme;
    // A sky for the background, a striped knob, and a groove taller than
    // its preview box, which shows it cut.
    theme.writeBitmap("Sky.bmp", 140, 90, [](int x, int y) { return RGB(40 + y, 90 + y, 160 + x / 2); });
    theme.writeBitmap("Knob.bmp", 44, 18, [](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == 43 || y == 17;
        return edge ? RGB(60, 30, 0) : (x / 4) % 2 ? RGB(250, 160, 40) : RGB(220, 110, 20);
    });
    theme.writeBitmap("Groove.bmp", 24, 160, [](int x, int y) {
        return (x + y) % 8 < 4 ? RGB(90, 90, 90) : RGB(170, 170, 170);
    });
    slidertest::HostDirectoryValue directory(theme.root());

    testsupport::PluginLibrary sliderra(testsupport::AtPath{argv[1]});
    if (!sliderra.loaded() || !sliderra.defaults || !sliderra.config) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }

    slider::SliderSettings settings{};
    sliderra.defaults(nullptr, &settings);
    settings.backColor = RGB(30, 60, 120);
    settings.thumbColor = RGB(240, 140, 0);
    slidertest::SetName(settings.thumbBitmap, "knob.bmp");  // matched whatever the case
    slidertest::SetName(settings.backBitmap, "Sky.bmp");

    const DWORD uiThread = GetCurrentThreadId();
    std::thread player([&] {
        HWND form = testsupport::WaitForWindow("the configuration form to show", [&] {
            HWND found = FindWindowA(nullptr, "Configuration");
            return found && IsWindowVisible(found) &&
                           GetWindowThreadProcessId(found, nullptr) == uiThread
                       ? found
                       : nullptr;
        });
        const auto layout = formkit::LoadLayoutResource(sliderra.module(), "CONFIGURATION");
        const auto parsed = formkit::ParseLayout(layout ? *layout : std::string_view());
        if (form && dropList && parsed.layout) {
            if (const auto id = parsed.layout->controlId("GaugeCombo"))
                SendMessageA(GetDlgItem(form, *id), CB_SHOWDROPDOWN, TRUE, 0);
        }
        if (form)
            testsupport::WaitWithoutPumping("the form to be painted", [&] { return Painted(uiThread); });
        std::printf(form ? "READY\n" : "no form appeared\n");
        std::fflush(stdout);
    });
    host::HostObject object{};
    sliderra.config(&object, &settings, nullptr);
    player.join();
    return 0;
}
