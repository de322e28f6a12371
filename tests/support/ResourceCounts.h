// What the process holds, for a balance over a long run: GDI objects and
// kernel handles.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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

// The handle values that name a kernel handle now, by the same probing, and
// what one names ("Thread", "Event", ...), for a message about the handles
// a run left.
std::vector<HANDLE> OpenHandles();
std::string HandleKind(HANDLE handle);

}  // namespace testsupport
