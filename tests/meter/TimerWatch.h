// What a test sees of thread timers without waiting a fixed time: the ticks
// of the other thread timers as this thread takes them from its queue, and a
// timer of the test's own to set ticks of a known interval beside them.
#pragma once

#include "common/Raii.h"
#include "tests/support/HostWindow.h"

#include <windows.h>

namespace metertest {

// Counts the ticks of the thread timers (timers without a window) other
// than the ReferenceTimer's, as the calling thread takes them from its
// queue, and the thread messages (posted to no window) numbered
// `threadMessage`. In a test whose only other thread timer is the plug-in's
// poll timer, those are its ticks. Only while the object lives; one at a time.
class ThreadTimerTicks {
public:
    explicit ThreadTimerTicks(UINT threadMessage = 0);
    ThreadTimerTicks(const ThreadTimerTicks&) = delete;
    ThreadTimerTicks& operator=(const ThreadTimerTicks&) = delete;
    int ticks() const;
    int threadMessages() const;

private:
    common::UniqueHook hook_;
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
using testsupport::PumpQueued;

}  // namespace metertest
