#include "deskhost/MainWindow.h"

#include "common/Barrier.h"
#include "common/WindowSelf.h"
#include "host/HostContract.h"

namespace deskhost {

namespace {

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return common::Guarded<LRESULT>(0, [&]() -> LRESULT {
        HostEvents* events = common::WindowSelf<HostEvents>::At(window, message, lParam);
        if (!events) return DefWindowProcA(window, message, wParam, lParam);
        switch (message) {
        case host::kRedrawRequest:
            events->onRedrawRequest(static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
            return 0;
        case host::kObjectNotification:
            events->onNotification(static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
            return 0;
        case kRemoveObjectMessage: events->onRemoveRequest(static_cast<int32_t>(lParam)); return 0;
        case WM_TIMER: events->onTimer(wParam); return 0;
        case WM_CLOSE: events->onQuitRequest(); return 0;
        default: return DefWindowProcA(window, message, wParam, lParam);
        }
    });
}

}  // namespace

HWND CreateMainWindow(HostEvents& events) {
    if (FindWindowA(host::kMainWindowName, host::kMainWindowName)) return nullptr;
    static ATOM atom = 0;
    // The class is registered once per process. A failed registration leaves the atom at zero, so
    // the next call tries again.
    if (!atom) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = host::kMainWindowName;
        atom = RegisterClassA(&windowClass);
    }
    // A top-level window, not a message-only one: FindWindowA must see it.
    return CreateWindowExA(0, host::kMainWindowName, host::kMainWindowName, WS_OVERLAPPED, 0, 0, 0, 0,
                           nullptr, nullptr, GetModuleHandleA(nullptr), &events);
}

}  // namespace deskhost
