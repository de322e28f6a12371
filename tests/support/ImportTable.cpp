/*
 * Walks the import table of a mapped module and rewrites its address slots, either in a running
 * module or while doing the loader's resolving and starting itself, so that replacements are in
 * place before the module's own code first runs. ForEachSlot is the shared walk: PatchImport
 * reaches it through ForEachImport, which passes on named imports only, while LoadWithImports
 * fills every slot. A module from LoadWithImports must go through FreeWithImports, because
 * FreeLibrary alone would not run its detach code.
 */
#include "tests/support/ImportTable.h"

#include <cstring>

namespace testsupport {

namespace {

BYTE* Base(HMODULE module) { return reinterpret_cast<BYTE*>(module); }

const IMAGE_NT_HEADERS* Headers(HMODULE module) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    // The null test stands before the first read through dos.
    if (!module || dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(Base(module) + dos->e_lfanew);
    return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
}

const IMAGE_DATA_DIRECTORY* Directory(HMODULE module, int entry) {
    const IMAGE_NT_HEADERS* nt = Headers(module);
    if (!nt) return nullptr;
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[entry];
    // A zero address means that the module has no such table, which callers treat as nothing to
    // do.
    return directory.VirtualAddress ? &directory : nullptr;
}

// Visits every import, by name or by ordinal (name nullptr, ordinal set).
void ForEachSlot(
    HMODULE module,
    const std::function<void(const char* dll, const char* name, WORD ordinal, void** slot)>& visit) {
    const IMAGE_DATA_DIRECTORY* directory = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (!directory) return;
    BYTE* base = Base(module);
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory->VirtualAddress);
         import->Name != 0; ++import) {
        const char* dll = reinterpret_cast<const char*>(base + import->Name);
        // Names come from the lookup table; the address table beside it holds
        // the bound addresses that the calls go through.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (import->OriginalFirstThunk ? import->OriginalFirstThunk : import->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        // Both pointers advance in step, so a name and its slot share an index. Without a lookup
        // table they walk the same entries, and each one is read before visit can overwrite it.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            void** slot = reinterpret_cast<void**>(&slots->u1.Function);
            // The entry's top bit marks an import by ordinal, held in the low 16 bits; otherwise
            // the entry is the offset of a record with the name.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                visit(dll, nullptr, static_cast<WORD>(IMAGE_ORDINAL(names->u1.Ordinal)), slot);
            } else {
                const auto* byName =
                    reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                visit(dll, reinterpret_cast<const char*>(byName->Name), 0, slot);
            }
        }
    }
}

using EntryPoint = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

void RunTlsCallbacks(HMODULE module, DWORD reason) {
    const IMAGE_DATA_DIRECTORY* directory = Directory(module, IMAGE_DIRECTORY_ENTRY_TLS);
    if (!directory) return;
    const auto* tls =
        reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(Base(module) + directory->VirtualAddress);
    // Unlike the offsets elsewhere in the headers, this is an absolute address, relocated with the
    // module, so the base is not added. A null entry ends the list.
    auto* callback = reinterpret_cast<PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
    for (; callback && *callback; ++callback) (*callback)(module, reason, nullptr);
}

BOOL RunEntryPoint(HMODULE module, DWORD reason) {
    const IMAGE_NT_HEADERS* nt = Headers(module);
    // A DLL without an entry point has nothing that could refuse the load, so it counts as
    // started.
    if (!nt || nt->OptionalHeader.AddressOfEntryPoint == 0) return TRUE;
    auto entry = reinterpret_cast<EntryPoint>(Base(module) + nt->OptionalHeader.AddressOfEntryPoint);
    // The null last argument tells the DLL that it is loaded or freed dynamically, not with the
    // process.
    return entry(module, reason, nullptr);
}

}  // namespace

void ForEachImport(HMODULE module,
                   const std::function<void(const char* dll, const char* name, void** slot)>& visit) {
    ForEachSlot(module, [&](const char* dll, const char* name, WORD, void** slot) {
        if (name) visit(dll, name, slot);
    });
}

bool WriteImportSlot(void** slot, void* value) {
    DWORD old = 0;
    // Import slots can lie in read-only pages, where a plain write would fault; the old protection
    // is put back afterwards.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return false;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, old, &old);
    return true;
}

void* PatchImport(HMODULE module, const char* name, void* replacement) {
    void* original = nullptr;
    ForEachImport(module, [&](const char*, const char* imported, void** slot) {
        // A slot that already holds the replacement is skipped, so a repeated patch returns null
        // instead of passing the replacement off as the original. Calling again with the returned
        // original undoes the patch.
        if (std::strcmp(imported, name) != 0 || *slot == replacement) return;
        if (!original) original = *slot;
        WriteImportSlot(slot, replacement);
    });
    return original;
}

HMODULE LoadWithImports(const char* path,
                        const std::function<void*(const char* name, void* real)>& replacement) {
    // Mapped and relocated, but neither resolved nor started by the loader.
    HMODULE module = LoadLibraryExA(path, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!module) return nullptr;
    bool resolved = true;
    ForEachSlot(module, [&](const char* dll, const char* name, WORD ordinal, void** slot) {
        // The system DLLs stay loaded for the whole process.
        HMODULE from = GetModuleHandleA(dll);
        if (!from) from = LoadLibraryA(dll);
        void* real =
            from ? reinterpret_cast<void*>(GetProcAddress(from, name ? name : MAKEINTRESOURCEA(ordinal)))
                 : nullptr;
        // Imports by ordinal have no name to offer and keep the real function, as do names for
        // which replacement returns null.
        void* wrapper = name && real ? replacement(name, real) : nullptr;
        void* target = wrapper ? wrapper : real;
        // One unresolved import refuses the whole load: the walk goes on, but no code of the
        // module runs.
        if (!target || !WriteImportSlot(slot, target)) resolved = false;
    });
    if (resolved) {
        RunTlsCallbacks(module, DLL_PROCESS_ATTACH);
        // A refusing start-up has already run its own detach code.
        if (RunEntryPoint(module, DLL_PROCESS_ATTACH)) return module;
    }
    // The loader did not start this module, so this call unmaps it without calling its entry
    // point.
    FreeLibrary(module);
    return nullptr;
}

void FreeWithImports(HMODULE module) {
    if (!module) return;
    // The reverse of the attach order; both steps run code inside the module, so it must stay
    // mapped until they are done.
    RunEntryPoint(module, DLL_PROCESS_DETACH);
    RunTlsCallbacks(module, DLL_PROCESS_DETACH);
    FreeLibrary(module);
}

}  // namespace testsupport
