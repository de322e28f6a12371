/*
 * Gathers the messages a test wants to check. The constructor ties the object to its window before
 * installing WindowProc, which looks the object up from the handle and appends to messages_. A
 * posted message is recorded only when the window's thread dispatches it, so a test pumps first
 * and reads afterwards.
 */
#include "tests/support/HostWindow.h"

#include <algorithm>
#include <iterator>

#include "common/WindowSelf.h"
#include "host/HostContract.h"

namespace testsupport {

namespace {
ATOM RegisterMainWindowClass() {
    static ATOM atom = 0;
    // A class name registers once per process, so later windows reuse the atom; after a failure it
    // stays 0 and the next call tries again.
    if (atom) return atom;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;  // replaced per window below
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = host::kMainWindowName;
    atom = RegisterClassA(&windowClass);
    return atom;
}
}  // namespace

HostWindow::HostWindow() {
    RegisterMainWindowClass();
    window_ = CreateWindowA(host::kMainWindowName, host::kMainWindowName, WS_OVERLAPPED, 0, 0, 10, 10,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    common::WindowSelf<HostWindow>::Set(window_, this);
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
}

HostWindow::~HostWindow() {
    if (window_) DestroyWindow(window_);
}

std::vector<PostedMessage> HostWindow::messagesOf(UINT message) const {
    std::vector<PostedMessage> found;
    for (const auto& m : messages_)
        if (m.message == message) found.push_back(m);
    return found;
}

LRESULT CALLBACK HostWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HostWindow* self = common::WindowSelf<HostWindow>::Of(window);
    if (self && message >= WM_USER) {
        self->messages_.push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void DispatchQueued(int limit) {
    MSG msg;
    for (int i = 0; i < limit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void PumpQueued() {
    const UINT marker = RegisterWindowMessageA("TestQueueMarker");
    PostThreadMessageA(GetCurrentThreadId(), marker, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // A thread message carries no window, which tells the marker from the same number
        // addressed to one. WM_QUIT ends the loop too, since GetMessage then returns 0.
        if (msg.message == marker && msg.hwnd == nullptr) return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string CaptionOf(HWND window) {
    WCHAR wide[512] = {};
    const int length = InternalGetWindowText(window, wide, static_cast<int>(std::size(wide)));
    char text[1024] = {};
    // length leaves out the terminator, so the zeroed array supplies it; an empty caption gives an
    // empty string.
    WideCharToMultiByte(CP_ACP, 0, wide, length, text, sizeof text - 1, nullptr, nullptr);
    return text;
}

}  // namespace testsupport
