#include "bench/BenchHost.h"

#include "bench/Timing.h"
#include "common/WindowSelf.h"
#include "host/HostContract.h"

namespace bench {

namespace {
// With a null window SetTimer ignores this id and returns its own, so the loop compares against
// the returned value.
constexpr UINT_PTR kLoopEnd = 0x7E57;
}

BenchHost::BenchHost() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = host::kMainWindowName;
    RegisterClassA(&windowClass);
    window_.reset(CreateWindowExA(0, host::kMainWindowName, host::kMainWindowName, WS_POPUP, 0, 0, 1, 1,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), this));
}

BenchHost::~BenchHost() {
    // The destructor body runs before the members go, so handler_ still exists while the window is
    // destroyed and the queue emptied.
    window_.reset();
    DrainMessages();
}

LRESULT CALLBACK BenchHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BenchHost* self = common::WindowSelf<BenchHost>::At(window, message, lParam);
    if (self && (message == host::kRedrawRequest || message == host::kObjectNotification)) {
        ++self->received_;
        if (self->handler_) self->handler_(message, wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RunMessageLoop(double seconds) {
    // One thread timer marks the end; the loop sleeps in GetMessage between
    // messages, as an idle host does.
    const common::UniqueThreadTimer timer(
        SetTimer(nullptr, kLoopEnd, static_cast<UINT>(seconds * 1000), nullptr));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == timer.get() &&
            message.lParam == 0)
            break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void DrainMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace bench
