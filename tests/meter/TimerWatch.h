// What a test sees of thread timers without waiting a fixed time: the ticks
// of a module's own timers as this thread takes them from its queue, and a
// timer of the test's own to set ticks of a known interval beside them.
#pragma once

#include <windows.h>

namespace metertest {

// Counts the ticks of thread timers whose procedure lies in `module` (a
// thread timer's WM_TIMER carries its procedure), as the calling thread
// takes them; and the thread messages (posted to no window) numbered
// `threadMessage`. Only while the object lives; one at a time.
class ModuleTimerTicks {
public:
    explicit ModuleTimerTicks(HMODULE module, UINT threadMessage = 0);
    ~ModuleTimerTicks();
    ModuleTimerTicks(const ModuleTimerTicks&) = delete;
    ModuleTimerTicks& operator=(const ModuleTimerTicks&) = delete;
    int ticks() const;
    int threadMessages() const;

private:
    HHOOK hook_ = nullptr;
};

// A thread timer of the test's own, counting its ticks as this thread
// dispatches them. A timer of the same interval that was set before it and
// still runs has ticked by the time this one has ticked twice: so two ticks
// of it with none of the other prove the other gone. One at a time.
class ReferenceTimer {
public:
    explicit ReferenceTimer(UINT interval);
    ~ReferenceTimer();
    ReferenceTimer(const ReferenceTimer&) = delete;
    ReferenceTimer& operator=(const ReferenceTimer&) = delete;
    int ticks() const;

private:
    UINT_PTR timer_ = 0;
};

// Dispatches what is queued now, and only that: a timer's tick that comes
// due meanwhile waits for the next pump.
void PumpQueued();

}  // namespace metertest
