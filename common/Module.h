// The module this code is linked into: the plug-in DLL (or the program, for
// code linked into one), where its dialogs and strings are found. The linker
// places __ImageBase at the start of every image, so no DllMain has to keep it.
#pragma once

#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace common {

inline HINSTANCE ThisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

}  // namespace common
