// The one limit every waiting test waits under. A test waits for a
// condition (a message seen, a window shown, a count reached), never for a
// fixed time; the limit only decides when a wait that never ends is a
// failure, so it is generous. TS_WAIT_SCALE (a percentage, default 100)
// stretches it where everything runs slower (the 32-bit test machine).
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace testsupport {

// The default limit of a wait, before scaling.
constexpr std::chrono::milliseconds kWaitLimit{30000};

// A limit stretched by TS_WAIT_SCALE.
std::chrono::milliseconds ScaledWait(std::chrono::milliseconds limit = kWaitLimit);

class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit = kWaitLimit);
    bool passed() const;
    // Milliseconds left, 0 once passed: the timeout for a single system wait.
    DWORD remaining() const;

private:
    std::chrono::steady_clock::time_point end_;
};

// Dispatches the calling thread's messages until done() holds. When the
// limit runs out first it records a test failure naming `what` and returns
// false, so a caller can stop early: `if (!WaitFor(...)) return;`.
bool WaitFor(const char* what, const std::function<bool()>& done,
             std::chrono::milliseconds limit = kWaitLimit);

// The same without pumping messages: for a thread that must not dispatch
// (it only watches another thread's state).
bool WaitWithoutPumping(const char* what, const std::function<bool()>& done,
                        std::chrono::milliseconds limit = kWaitLimit);

}  // namespace testsupport
