// What the process holds, for a balance over a long run: GDI objects and
// kernel handles.
#pragma once

#include <windows.h>

namespace testsupport {

// GDI objects of this process. Wine answers GetGuiResources with 0, so there
// the count comes from the process's GDI handle table, which Wine keeps where
// Windows does (the PEB's shared handle table); 0 when neither can tell.
DWORD GdiObjectCount();

}  // namespace testsupport
