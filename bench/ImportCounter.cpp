/*
 * Redirects a loaded module's import slots to wrappers that count each call and pass it on, so the
 * heap and GDI requests of that module can be read as numbers. Constructing an ImportCounter
 * patches the slots that have a wrapper; the caller then resets the tally, runs the work and reads
 * the counts. The tally is shared by the whole program, so resetting it through one counter clears
 * it for the others too.
 */
#include "bench/ImportCounter.h"

#include "tests/support/ImportTable.h"

#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

// Counts requests, not live objects: a free or delete does not lower it, and a request that fails
// still counts because the increment comes before the call.
ImportCounts counted;

// Each wrapper counts the call and makes it: only the plug-in's slots point
// here, so the call reaches the system (the C runtime: the msvcrt.dll the
// plug-in imports too).
void* CountMalloc(size_t size) {
    ++counted.heapAllocations;
    return malloc(size);
}
void* CountCalloc(size_t count, size_t size) {
    ++counted.heapAllocations;
    return calloc(count, size);
}
// Each call counts once, whether the block grows in place or moves.
void* CountRealloc(void* block, size_t size) {
    ++counted.heapAllocations;
    return realloc(block, size);
}
char* CountStrdup(const char* text) {
    ++counted.heapAllocations;
    return _strdup(text);
}
// The module calls through the slot as if it held the real function, so a wrapper must keep the
// same parameters and calling convention; in a 32-bit build a mismatch would upset the stack.
LPVOID WINAPI CountHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    ++counted.heapAllocations;
    return HeapAlloc(heap, flags, size);
}
LPVOID WINAPI CountHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
    ++counted.heapAllocations;
    return HeapReAlloc(heap, flags, block, size);
}
HLOCAL WINAPI CountLocalAlloc(UINT flags, SIZE_T size) {
    ++counted.heapAllocations;
    return LocalAlloc(flags, size);
}
HGLOBAL WINAPI CountGlobalAlloc(UINT flags, SIZE_T size) {
    ++counted.heapAllocations;
    return GlobalAlloc(flags, size);
}
HBRUSH WINAPI CountCreateSolidBrush(COLORREF colour) {
    ++counted.gdiObjects;
    return CreateSolidBrush(colour);
}
HPEN WINAPI CountCreatePen(int style, int width, COLORREF colour) {
    ++counted.gdiObjects;
    return CreatePen(style, width, colour);
}
HDC WINAPI CountCreateCompatibleDC(HDC dc) {
    ++counted.gdiObjects;
    return CreateCompatibleDC(dc);
}
HBITMAP WINAPI CountCreateCompatibleBitmap(HDC dc, int width, int height) {
    ++counted.gdiObjects;
    return CreateCompatibleBitmap(dc, width, height);
}
HBRUSH WINAPI CountCreateBrushIndirect(const LOGBRUSH* brush) {
    ++counted.gdiObjects;
    return CreateBrushIndirect(brush);
}
HFONT WINAPI CountCreateFontIndirectA(const LOGFONTA* font) {
    ++counted.gdiObjects;
    return CreateFontIndirectA(font);
}

const testsupport::ImportWrapper* FindWrapper(const char* name) {
    using testsupport::WrapImport;
    // Built once, on the first lookup. Both spellings of strdup lead to the same wrapper, since a
    // module may import either name.
    static const testsupport::ImportWrapper wrappers[] = {
        WrapImport("malloc", &CountMalloc),
        WrapImport("calloc", &CountCalloc),
        WrapImport("realloc", &CountRealloc),
        WrapImport("_strdup", &CountStrdup),
        WrapImport("strdup", &CountStrdup),
        WrapImport("HeapAlloc", &CountHeapAlloc),
        WrapImport("HeapReAlloc", &CountHeapReAlloc),
        WrapImport("LocalAlloc", &CountLocalAlloc),
        WrapImport("GlobalAlloc", &CountGlobalAlloc),
        WrapImport("CreateSolidBrush", &CountCreateSolidBrush),
        WrapImport("CreatePen", &CountCreatePen),
        WrapImport("CreateCompatibleDC", &CountCreateCompatibleDC),
        WrapImport("CreateCompatibleBitmap", &CountCreateCompatibleBitmap),
        WrapImport("CreateBrushIndirect", &CountCreateBrushIndirect),
        WrapImport("CreateFontIndirectA", &CountCreateFontIndirectA),
    };
    return testsupport::FindImportWrapper(wrappers, name);
}

}  // namespace

ImportCounter::ImportCounter(HMODULE module) {
    testsupport::ForEachImport(module, [&](const char*, const char* name, void** slot) {
        const testsupport::ImportWrapper* wrapper = FindWrapper(name);
        // A slot that already holds its wrapper is skipped and not counted, so a second counter on
        // a module that is still loaded can report fewer patched slots, or 0.
        if (!wrapper || *slot == wrapper->wrapper) return;
        if (testsupport::WriteImportSlot(slot, wrapper->wrapper)) ++patched_;
    });
}

ImportCounts ImportCounter::counts() const { return counted; }

void ImportCounter::reset() { counted = ImportCounts{}; }

}  // namespace bench
