// No C++ exception may cross into the host or the system: every entry point
// and callback runs its body through this barrier.
#pragma once

#include <utility>

namespace common {

template <typename Result, typename Body>
Result Guarded(Result onFailure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace common
