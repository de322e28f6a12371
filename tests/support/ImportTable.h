// A loaded module's import address table: every call the module makes into a
// system DLL goes through one of its slots, so pointing a slot elsewhere puts
// a wrapper between the module and that function. The bench counts with it,
// the failure injection fails calls with it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <functional>

namespace testsupport {

// Every import by name of the module, with the DLL it comes from and the
// slot the calls go through.
void ForEachImport(HMODULE module,
                   const std::function<void(const char* dll, const char* name, void** slot)>& visit);

// One function's wrapper, and the pointer through which the wrapper calls
// the real function (filled in when a slot is pointed at the wrapper).
struct ImportWrapper {
    const char* name;
    void* wrapper;
    void** real;
};

template <typename Fn>
ImportWrapper WrapImport(const char* name, Fn wrapper, Fn* real) {
    return ImportWrapper{name, reinterpret_cast<void*>(wrapper), reinterpret_cast<void**>(real)};
}

// The table's wrapper for the named function, or nullptr.
const ImportWrapper* FindImportWrapper(const ImportWrapper* table, std::size_t count, const char* name);
template <std::size_t N>
const ImportWrapper* FindImportWrapper(const ImportWrapper (&table)[N], const char* name) {
    return FindImportWrapper(table, N, name);
}

// The system functions behind the wrappers that both the bench's counter and
// the failure injection put in front of them: one pointer each, set to the
// real function when a wrapper takes a slot of that name.
namespace imports {
extern void* (*realMalloc)(size_t);
extern void* (*realCalloc)(size_t, size_t);
extern void* (*realRealloc)(void*, size_t);
extern char* (*realStrdup)(const char*);
extern LPVOID(WINAPI* realHeapAlloc)(HANDLE, DWORD, SIZE_T);
extern LPVOID(WINAPI* realHeapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T);
extern HLOCAL(WINAPI* realLocalAlloc)(UINT, SIZE_T);
extern HGLOBAL(WINAPI* realGlobalAlloc)(UINT, SIZE_T);
extern HBRUSH(WINAPI* realCreateSolidBrush)(COLORREF);
extern HPEN(WINAPI* realCreatePen)(int, int, COLORREF);
extern HDC(WINAPI* realCreateCompatibleDC)(HDC);
extern HBITMAP(WINAPI* realCreateCompatibleBitmap)(HDC, int, int);
extern HBRUSH(WINAPI* realCreateBrushIndirect)(const LOGBRUSH*);
extern HFONT(WINAPI* realCreateFontIndirectA)(const LOGFONTA*);
}  // namespace imports

// Writes a slot that the loader has made read-only.
bool WriteImportSlot(void** slot, void* value);

// Points every slot of the named function at the replacement; returns the
// address the first of them held, or nullptr when the module does not import it.
void* PatchImport(HMODULE module, const char* name, void* replacement);

// Loads a DLL whose imports are resolved by the caller before its start-up
// code runs, so that a wrapper also sees the calls made while it loads:
// replacement(name, real) gives the wrapper for an import (which then calls
// real) or nullptr for the real function itself. Returns nullptr when the DLL cannot be mapped, an
// import is missing or its start-up refuses (as LoadLibrary would).
HMODULE LoadWithImports(const char* path,
                        const std::function<void*(const char* name, void* real)>& replacement);
// Runs the DLL's detach code, as FreeLibrary would, then unmaps it.
void FreeWithImports(HMODULE module);

}  // namespace testsupport
