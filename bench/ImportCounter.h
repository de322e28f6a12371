// Counts what a loaded plug-in asks of the heap and of GDI: its import
// address table entries for the allocation functions and for the GDI object
// makers are pointed at counting wrappers that then call the real function.
// Allocations made inside the system DLLs on the plug-in's behalf are not
// seen; the plug-in's own are, operator new included (it calls malloc).
#pragma once

#include <windows.h>

namespace bench {

struct ImportCounts {
    long heapAllocations =
        0;  // malloc, calloc, realloc, _strdup, HeapAlloc, HeapReAlloc, LocalAlloc, GlobalAlloc
    long gdiObjects = 0;  // CreateSolidBrush, CreatePen, CreateCompatibleDC, CreateCompatibleBitmap, ...
};

class ImportCounter {
public:
    // Patches the module's imports; the patches stay while the module is loaded.
    explicit ImportCounter(HMODULE module);
    ImportCounter(const ImportCounter&) = delete;
    ImportCounter& operator=(const ImportCounter&) = delete;

    // How many import slots were redirected; 0 means nothing could be watched.
    int patched() const { return patched_; }
    ImportCounts counts() const;
    void reset();

private:
    int patched_ = 0;
};

}  // namespace bench
