// A headless look at Meterra: plays the host for a few seconds (a "TSmain"
// window answering the poll timer's redraw requests), then prints each
// meter's last picture as text.
#include "host/HostContract.h"
#include "meter/MeterSettings.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One meter as the demo keeps it for the plug-in. The settings and object are passed by pointer to
// its entry points; bits points into the bitmap's own memory, so it is valid only until main
// deletes the bitmap. Nothing here frees itself.
struct Meter {
    const char* title;
    meter::MeterSettings settings;
    host::HostObject object;
    HDC dc;
    HBITMAP bitmap;
    uint32_t* bits;
    int draws;
};

// File-wide because the window procedure has no other way to reach main's list and the loaded draw
// function.
std::vector<Meter>* meters;
host::TSObjectFn drawMsg;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == host::kRedrawRequest) {
        // lParam carries the id that main gave the object, 1 to 3; an id matching no meter draws
        // nothing.
        for (Meter& m : *meters)
            if (m.object.id == static_cast<int32_t>(lParam)) {
                drawMsg(&m.object, &m.settings);
                ++m.draws;
            }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void printPicture(const Meter& m) {
    std::printf("%s: %d draws, pollDelay %u ms\n", m.title, m.draws, m.settings.pollDelay);
    // GDI may still hold batched drawing calls, which must finish before the bitmap's memory is
    // read directly.
    GdiFlush();
    const int w = m.object.width, h = m.object.height;
    // Samples every fourth row and every second column, so a 120 by 32 picture prints as 8 lines
    // of 60 characters.
    for (int y = 0; y < h; y += 4) {
        std::string line = "  |";
        for (int x = 0; x < w; x += 2) {
            const uint32_t pixel = m.bits[y * w + x] & 0xFFFFFF;
            // The setting is 0x00BBGGRR but the pixels are 0x00RRGGBB, so red and blue change
            // places: 0x00402010 becomes 0x00102040.
            const uint32_t back = ((m.settings.backColor & 0xFF) << 16) |
                                  (m.settings.backColor & 0xFF00) | (m.settings.backColor >> 16 & 0xFF);
            line += pixel == back ? ' ' : (pixel == 0xFFFFFF ? '*' : '#');
        }
        std::printf("%s|\n", line.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    HMODULE meterra = LoadLibraryA((dir + "\\Meterra.dll").c_str());
    if (!meterra) {
        std::fprintf(stderr, "cannot load %s\\Meterra.dll\n", dir.c_str());
        return 1;
    }
    auto proc = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(meterra, name)); };
    auto getInfo = reinterpret_cast<host::TSGetPluginInfoFn>(proc("TSGetPluginInfo"));
    auto defaults = reinterpret_cast<host::TSDefaultFn>(proc("TSDefault"));
    auto init = reinterpret_cast<host::TSObjectFn>(proc("TSInit"));
    auto uninit = reinterpret_cast<host::TSObjectFn>(proc("TSUninit"));
    auto size = reinterpret_cast<host::TSObjectFn>(proc("TSGetObjectSize"));
    drawMsg = reinterpret_cast<host::TSObjectFn>(proc("TSDrawMsg"));

    int32_t blockSize = 0, kind = 0;
    const char* description = "";
    getInfo(&blockSize, &description, &kind);
    std::printf("Meterra: \"%s\", block %d bytes, kind %d\n\n", description, blockSize, kind);

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = host::kMainWindowName;
    RegisterClassA(&windowClass);
    HWND mainWindow = CreateWindowA(host::kMainWindowName, host::kMainWindowName, WS_OVERLAPPED, 0,
                                    0, 10, 10, nullptr, nullptr, windowClass.hInstance, nullptr);

    // Sized once and never grown, so the elements whose addresses go to the plug-in do not move.
    std::vector<Meter> list(3);
    meters = &list;
    const char* titles[] = {"CPU graph", "Memory bar", "Battery bar (Wine has none: -1%)"};
    for (int i = 0; i < 3; ++i) {
        Meter& m = list[i];
        m = Meter{titles[i], {}, {}, nullptr, nullptr, nullptr, 0};
        // The defaults come first, since the demo's own choices below overwrite some of them.
        defaults(nullptr, &m.settings);
        // The index doubles as the monitor number, so the titles must stay in that order.
        m.settings.monitor = i;
        m.settings.style = i == 0 ? meter::STYLE_GRAPH : meter::STYLE_HORIZONTAL_BAR;
        m.settings.width = 120;
        m.settings.height = 32;
        m.settings.pollDelay = 100;
        m.object.id = i + 1;
        m.object.tag = 100 + i;
        init(&m.object, &m.settings);
        // Must precede the bitmap, which takes its dimensions from the object.
        size(&m.object, &m.settings);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m.object.width;
        // A negative height puts the top row first, as printPicture's y * w + x expects; 32-bit
        // rows have no padding.
        info.bmiHeader.biHeight = -m.object.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m.dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m.bitmap = CreateDIBSection(m.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m.bits = static_cast<uint32_t*>(bits);
        SelectObject(m.dc, m.bitmap);
        m.object.dc = host::WordFromHandle(m.dc);
    }

    const DWORD start = GetTickCount();
    // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFF00 to 0x00000100 is 512
    // ms.
    while (GetTickCount() - start < 3000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        // Sleeps until a message arrives, but at most 50 ms, so the time limit is still noticed
        // when none comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    for (Meter& m : list) {
        printPicture(m);
        uninit(&m.object, &m.settings);
        // The DC goes first, because a bitmap still selected into one cannot be deleted.
        DeleteDC(m.dc);
        DeleteObject(m.bitmap);
    }
    DestroyWindow(mainWindow);
    FreeLibrary(meterra);
    return 0;
}
