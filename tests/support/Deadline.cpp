#include "tests/support/Deadline.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

bool WaitFor(const char* what, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const Deadline deadline(limit);
    for (;;) {
        MSG msg;
        // One message at a time, so a condition met halfway through a busy
        // queue is seen at once.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (done()) return true;
        }
        if (done()) return true;
        if (deadline.passed()) {
            ADD_FAILURE() << "gave up waiting for " << what << " after " << ScaledWait(limit).count()
                          << " ms";
            return false;
        }
        // Wake for any message, and at least every 10 ms for conditions that
        // another thread changes without posting.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(deadline.remaining(), 10),
                                  QS_ALLINPUT);
    }
}

bool WaitWithoutPumping(const char* what, const std::function<bool()>& done,
                        std::chrono::milliseconds limit) {
    const Deadline deadline(limit);
    while (!done()) {
        if (deadline.passed()) {
            ADD_FAILURE() << "gave up waiting for " << what << " after " << ScaledWait(limit).count()
                          << " ms";
            return false;
        }
        Sleep(1);  // polling another thread's state: no message says it changed
    }
    return true;
}

}  // namespace testsupport
