// No C++ exception may cross into the host or the system: every entry point
// and callback runs its body through this barrier.
#pragma once

#include <utility>

namespace common {

// A plug-in built without exception support (its build forbids any code
// that could throw) keeps the barrier in its source at no cost.
template <typename Result, typename Body>
Result Guarded([[maybe_unused]] Result onFailure, Body&& body) noexcept {
#if defined(__cpp_exceptions)
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return onFailure;
    }
#else
    return std::forward<Body>(body)();
#endif
}

}  // namespace common
