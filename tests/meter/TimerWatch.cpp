/*
 * Counts thread timer ticks and thread messages through a hook on the calling thread, next to a
 * reference timer with a counting callback. Neither callback receives an object pointer, so the
 * state sits in variables of this file, and a second object of either class would reset the first
 * one's counts. The hook tells the reference timer's ticks from the others by the id in
 * referenceTimer.
 */
#include "tests/meter/TimerWatch.h"

#include <atomic>

namespace metertest {

namespace {

std::atomic<int> otherTicks{0};
std::atomic<int> threadMessagesSeen{0};
UINT watchedThreadMessage = 0;
std::atomic<UINT_PTR> referenceTimer{0};

LRESULT CALLBACK WatchTimers(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Counting only at PM_REMOVE keeps a message that is peeked at first and taken later from
    // counting twice.
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd == nullptr &&
        msg->wParam != referenceTimer)
        ++otherTicks;
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->hwnd == nullptr && watchedThreadMessage != 0 &&
        msg->message == watchedThreadMessage)
        ++threadMessagesSeen;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::atomic<int> referenceTicks{0};

void CALLBACK CountReferenceTick(HWND, UINT, UINT_PTR, DWORD) { ++referenceTicks; }

}  // namespace

ThreadTimerTicks::ThreadTimerTicks(UINT threadMessage) {
    otherTicks = 0;
    threadMessagesSeen = 0;
    watchedThreadMessage = threadMessage;
    hook_.reset(SetWindowsHookExA(WH_GETMESSAGE, WatchTimers, nullptr, GetCurrentThreadId()));
}

int ThreadTimerTicks::ticks() const { return otherTicks; }

int ThreadTimerTicks::threadMessages() const { return threadMessagesSeen; }

ReferenceTimer::ReferenceTimer(UINT interval) {
    referenceTicks = 0;
    // Without a window SetTimer ignores the id passed in and returns a new one, which the hook and
    // KillTimer need.
    timer_ = SetTimer(nullptr, 0, interval, &CountReferenceTick);
    referenceTimer = timer_;
}

ReferenceTimer::~ReferenceTimer() {
    if (timer_) KillTimer(nullptr, timer_);
    referenceTimer = 0;
}

int ReferenceTimer::ticks() const { return referenceTicks; }

}  // namespace metertest
