// No C++ exception may cross into the host or the system: every entry point
// and callback runs its body through this barrier.
#pragma once

#include <utility>

namespace common {

// In the plug-ins there is no try block to look for: their code, the cores
// the tests link included, is compiled with -fno-exceptions, and their DLLs
// are linked with __cxa_throw and __cxa_rethrow wrapped (cmake/Plugin.cmake),
// so anything in them that could still throw leaves an undefined reference
// to __wrap___cxa_throw and the DLL does not link. That refusal is the real
// guard; there the barrier is a plain call, kept so that every callback reads
// the same. Code built with exceptions (deskhost, the tests) gets the try.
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
