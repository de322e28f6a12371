#include "bench/ImportCounter.h"

#include "tests/support/ImportTable.h"

#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

using namespace testsupport::imports;

ImportCounts counted;

void* CountMalloc(size_t size) {
    ++counted.heapAllocations;
    return realMalloc(size);
}
void* CountCalloc(size_t count, size_t size) {
    ++counted.heapAllocations;
    return realCalloc(count, size);
}
void* CountRealloc(void* block, size_t size) {
    ++counted.heapAllocations;
    return realRealloc(block, size);
}
char* CountStrdup(const char* text) {
    ++counted.heapAllocations;
    return realStrdup(text);
}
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

const testsupport::ImportWrapper* FindWrapper(const char* name) {
    using testsupport::WrapImport;
    static const testsupport::ImportWrapper wrappers[] = {
        WrapImport("malloc", &CountMalloc, &realMalloc),
        WrapImport("calloc", &CountCalloc, &realCalloc),
        WrapImport("realloc", &CountRealloc, &realRealloc),
        WrapImport("_strdup", &CountStrdup, &realStrdup),
        WrapImport("strdup", &CountStrdup, &realStrdup),
        WrapImport("HeapAlloc", &CountHeapAlloc, &realHeapAlloc),
        WrapImport("HeapReAlloc", &CountHeapReAlloc, &realHeapReAlloc),
        WrapImport("LocalAlloc", &CountLocalAlloc, &realLocalAlloc),
        WrapImport("GlobalAlloc", &CountGlobalAlloc, &realGlobalAlloc),
        WrapImport("CreateSolidBrush", &CountCreateSolidBrush, &realCreateSolidBrush),
        WrapImport("CreatePen", &CountCreatePen, &realCreatePen),
        WrapImport("CreateCompatibleDC", &CountCreateCompatibleDC, &realCreateCompatibleDC),
        WrapImport("CreateCompatibleBitmap", &CountCreateCompatibleBitmap, &realCreateCompatibleBitmap),
        WrapImport("CreateBrushIndirect", &CountCreateBrushIndirect, &realCreateBrushIndirect),
        WrapImport("CreateFontIndirectA", &CountCreateFontIndirectA, &realCreateFontIndirectA),
    };
    return testsupport::FindImportWrapper(wrappers, name);
}

}  // namespace

ImportCounter::ImportCounter(HMODULE module) {
    testsupport::ForEachImport(module, [&](const char*, const char* name, void** slot) {
        const testsupport::ImportWrapper* wrapper = FindWrapper(name);
        if (!wrapper || *slot == wrapper->wrapper) return;
        if (!*wrapper->real) *wrapper->real = *slot;
        if (testsupport::WriteImportSlot(slot, wrapper->wrapper)) ++patched_;
    });
}

ImportCounts ImportCounter::counts() const { return counted; }

void ImportCounter::reset() { counted = ImportCounts{}; }

}  // namespace bench
