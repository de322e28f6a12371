#include "bench/ImportCounter.h"

#include "tests/support/ImportTable.h"

#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

ImportCounts counted;

// The real functions, taken from the first patched slot of each name.
void* (*realMalloc)(size_t);
void* (*realCalloc)(size_t, size_t);
void* (*realRealloc)(void*, size_t);
char* (*realStrdup)(const char*);
LPVOID(WINAPI* realHeapAlloc)(HANDLE, DWORD, SIZE_T);
LPVOID(WINAPI* realHeapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T);
HLOCAL(WINAPI* realLocalAlloc)(UINT, SIZE_T);
HGLOBAL(WINAPI* realGlobalAlloc)(UINT, SIZE_T);
HBRUSH(WINAPI* realCreateSolidBrush)(COLORREF);
HPEN(WINAPI* realCreatePen)(int, int, COLORREF);
HDC(WINAPI* realCreateCompatibleDC)(HDC);
HBITMAP(WINAPI* realCreateCompatibleBitmap)(HDC, int, int);
HBRUSH(WINAPI* realCreateBrushIndirect)(const LOGBRUSH*);
HFONT(WINAPI* realCreateFontIndirectA)(const LOGFONTA*);

void* CountMalloc(size_t size) { ++counted.heapAllocations; return realMalloc(size); }
void* CountCalloc(size_t count, size_t size) { ++counted.heapAllocations; return realCalloc(count, size); }
void* CountRealloc(void* block, size_t size) { ++counted.heapAllocations; return realRealloc(block, size); }
char* CountStrdup(const char* text) { ++counted.heapAllocations; return realStrdup(text); }
LPVOID WINAPI CountHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    ++counted.heapAllocations;
    return realHeapAlloc(heap, flags, size);
}
LPVOID WINAPI CountHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
    ++counted.heapAllocations;
    return realHeapReAlloc(heap, flags, block, size);
}
HLOCAL WINAPI CountLocalAlloc(UINT flags, SIZE_T size) {
    ++counted.heapAllocations;
    return realLocalAlloc(flags, size);
}
HGLOBAL WINAPI CountGlobalAlloc(UINT flags, SIZE_T size) {
    ++counted.heapAllocations;
    return realGlobalAlloc(flags, size);
}
HBRUSH WINAPI CountCreateSolidBrush(COLORREF colour) {
    ++counted.gdiObjects;
    return realCreateSolidBrush(colour);
}
HPEN WINAPI CountCreatePen(int style, int width, COLORREF colour) {
    ++counted.gdiObjects;
    return realCreatePen(style, width, colour);
}
HDC WINAPI CountCreateCompatibleDC(HDC dc) {
    ++counted.gdiObjects;
    return realCreateCompatibleDC(dc);
}
HBITMAP WINAPI CountCreateCompatibleBitmap(HDC dc, int width, int height) {
    ++counted.gdiObjects;
    return realCreateCompatibleBitmap(dc, width, height);
}
HBRUSH WINAPI CountCreateBrushIndirect(const LOGBRUSH* brush) {
    ++counted.gdiObjects;
    return realCreateBrushIndirect(brush);
}
HFONT WINAPI CountCreateFontIndirectA(const LOGFONTA* font) {
    ++counted.gdiObjects;
    return realCreateFontIndirectA(font);
}

struct Wrapper {
    const char* name;
    void* wrapper;
    void** real;
};

template <typename Fn>
Wrapper Wrap(const char* name, Fn wrapper, Fn* real) {
    return Wrapper{name, reinterpret_cast<void*>(wrapper), reinterpret_cast<void**>(real)};
}

const Wrapper* FindWrapper(const char* name) {
    static const Wrapper wrappers[] = {
        Wrap("malloc", &CountMalloc, &realMalloc),
        Wrap("calloc", &CountCalloc, &realCalloc),
        Wrap("realloc", &CountRealloc, &realRealloc),
        Wrap("_strdup", &CountStrdup, &realStrdup),
        Wrap("strdup", &CountStrdup, &realStrdup),
        Wrap("HeapAlloc", &CountHeapAlloc, &realHeapAlloc),
        Wrap("HeapReAlloc", &CountHeapReAlloc, &realHeapReAlloc),
        Wrap("LocalAlloc", &CountLocalAlloc, &realLocalAlloc),
        Wrap("GlobalAlloc", &CountGlobalAlloc, &realGlobalAlloc),
        Wrap("CreateSolidBrush", &CountCreateSolidBrush, &realCreateSolidBrush),
        Wrap("CreatePen", &CountCreatePen, &realCreatePen),
        Wrap("CreateCompatibleDC", &CountCreateCompatibleDC, &realCreateCompatibleDC),
        Wrap("CreateCompatibleBitmap", &CountCreateCompatibleBitmap, &realCreateCompatibleBitmap),
        Wrap("CreateBrushIndirect", &CountCreateBrushIndirect, &realCreateBrushIndirect),
        Wrap("CreateFontIndirectA", &CountCreateFontIndirectA, &realCreateFontIndirectA),
    };
    for (const Wrapper& wrapper : wrappers)
        if (std::strcmp(wrapper.name, name) == 0) return &wrapper;
    return nullptr;
}

}  // namespace

ImportCounter::ImportCounter(HMODULE module) {
    testsupport::ForEachImport(module, [&](const char*, const char* name, void** slot) {
        const Wrapper* wrapper = FindWrapper(name);
        if (!wrapper || *slot == wrapper->wrapper) return;
        if (!*wrapper->real) *wrapper->real = *slot;
        if (testsupport::WriteImportSlot(slot, wrapper->wrapper)) ++patched_;
    });
}

ImportCounts ImportCounter::counts() const { return counted; }

void ImportCounter::reset() { counted = ImportCounts{}; }

}  // namespace bench
