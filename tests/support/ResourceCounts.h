// What the process holds, for a balance over a long run: GDI objects and
// kernel handles.
#pragma once

#include <windows.h>

namespace testsupport {

// GDI objects of this process. Wine answers GetGuiResources with 0, so there
// the count comes from the process's GDI handle table, which Wine keeps where
// Windows does (the PEB's shared handle table), and tells the kinds apart.
// Wine keeps the DCs of windows in a cache that dialogs grow and that is
// never emptied; each is a DC with a region and a bitmap. Those triples are
// counted apart, so that a DC, region or bitmap that leaks alone still
// shows among the others.
struct GdiObjectCounts {
    DWORD all = 0;
    DWORD windowDcs = 0;  // DC, region and bitmap triples
    DWORD others() const { return all - 3 * windowDcs; }
};
GdiObjectCounts CountGdiObjects();

// Kernel handles of this process. Wine answers GetProcessHandleCount with 0,
// so there the count is of the handle values that name a handle: Wine hands
// out the lowest free multiple of 4.
DWORD HandleCount();

}  // namespace testsupport
