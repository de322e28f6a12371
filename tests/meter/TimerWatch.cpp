#include "tests/meter/TimerWatch.h"

#include <atomic>

namespace metertest {

namespace {

std::atomic<int> moduleTicks{0};
std::atomic<int> threadMessagesSeen{0};
UINT watchedThreadMessage = 0;
const BYTE* moduleStart = nullptr;
const BYTE* moduleEnd = nullptr;

LRESULT CALLBACK WatchTimers(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd == nullptr) {
        const auto* procedure = reinterpret_cast<const BYTE*>(msg->lParam);
        if (procedure >= moduleStart && procedure < moduleEnd) ++moduleTicks;
    }
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->hwnd == nullptr && watchedThreadMessage != 0 &&
        msg->message == watchedThreadMessage)
        ++threadMessagesSeen;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::atomic<int> referenceTicks{0};

void CALLBACK CountReferenceTick(HWND, UINT, UINT_PTR, DWORD) { ++referenceTicks; }

}  // namespace

ModuleTimerTicks::ModuleTimerTicks(HMODULE module, UINT threadMessage) {
    const auto* image = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    moduleStart = image;
    moduleEnd = image + nt->OptionalHeader.SizeOfImage;
    moduleTicks = 0;
    threadMessagesSeen = 0;
    watchedThreadMessage = threadMessage;
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, WatchTimers, nullptr, GetCurrentThreadId());
}

ModuleTimerTicks::~ModuleTimerTicks() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

int ModuleTimerTicks::ticks() const { return moduleTicks; }

int ModuleTimerTicks::threadMessages() const { return threadMessagesSeen; }

ReferenceTimer::ReferenceTimer(UINT interval) {
    referenceTicks = 0;
    timer_ = SetTimer(nullptr, 0, interval, &CountReferenceTick);
}

ReferenceTimer::~ReferenceTimer() {
    if (timer_) KillTimer(nullptr, timer_);
}

int ReferenceTimer::ticks() const { return referenceTicks; }

void PumpQueued() {
    // A marker posted behind what is queued: the pump ends when it is taken.
    const UINT marker = RegisterWindowMessageA("MeterTestsQueueMarker");
    PostThreadMessageA(GetCurrentThreadId(), marker, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == marker && msg.hwnd == nullptr) return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace metertest
