// A function a loaded module exports, as the type it is called by.
// GetProcAddress answers one generic pointer type for every function; the
// cast goes through void* so that the compiler does not warn of a cast
// between unrelated function types.
#pragma once

#include <windows.h>

namespace common {

// Null when the module does not export `name`.
template <typename Fn>
Fn ExportedFunction(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace common
