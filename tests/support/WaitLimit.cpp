// The limit and its scaling, apart from the waits that report to the test
// framework: suite-desktop, which runs no tests, waits under the same limit.
#include "tests/support/Deadline.h"

#include <cstdlib>

namespace testsupport {

std::chrono::milliseconds ScaledWait(std::chrono::milliseconds limit) {
    const char* text = std::getenv("TS_WAIT_SCALE");
    const long percent = text && *text ? std::strtol(text, nullptr, 10) : 100;
    return limit * (percent > 0 ? percent : 100) / 100;
}

Deadline::Deadline(std::chrono::milliseconds limit)
    : end_(std::chrono::steady_clock::now() + ScaledWait(limit)) {}

bool Deadline::passed() const { return std::chrono::steady_clock::now() >= end_; }

DWORD Deadline::remaining() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

}  // namespace testsupport
