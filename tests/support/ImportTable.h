// A loaded module's import address table: every call the module makes into a
// system DLL goes through one of its slots, so pointing a slot elsewhere puts
// a wrapper between the module and that function. The bench counts with it,
// the failure injection fails calls with it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <functional>

namespace testsupport {

// Every import by name of the module, with the DLL it comes from and the
// slot the calls go through.
void ForEachImport(HMODULE module,
                   const std::function<void(const char* dll, const char* name, void** slot)>& visit);

// One function's wrapper. A wrapper calls the system function itself: only
// the plug-in's slots point at wrappers, so the call reaches the system.
struct ImportWrapper {
    const char* name;
    void* wrapper;
};

template <typename Fn>
ImportWrapper WrapImport(const char* name, Fn wrapper) {
    return ImportWrapper{name, reinterpret_cast<void*>(wrapper)};
}

// The table's row for the named function, or nullptr; a row is any struct
// with a name.
template <typename Row, std::size_t N>
const Row* FindImportWrapper(const Row (&table)[N], const char* name) {
    for (const Row& row : table)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

// Writes a slot that the loader has made read-only.
bool WriteImportSlot(void** slot, void* value);

// Points every slot of the named function at the replacement; returns the
// address the first of them held, or nullptr when the module does not import it.
void* PatchImport(HMODULE module, const char* name, void* replacement);

// Loads a DLL whose imports are resolved by the caller before its start-up
// code runs, so that a wrapper also sees the calls made while it loads:
// replacement(name, real) gives the wrapper for an import, or nullptr for
// real, the function the loader would have bound. Returns nullptr when the
// DLL cannot be mapped, an import is missing or its start-up refuses (as
// LoadLibrary would).
HMODULE LoadWithImports(const char* path,
                        const std::function<void*(const char* name, void* real)>& replacement);
// Runs the DLL's detach code, as FreeLibrary would, then unmaps it.
void FreeWithImports(HMODULE module);

}  // namespace testsupport
