// Loads a plug-in DLL from the build's dist folder the way Tesselon does and
// resolves its entry points; unloads it when destroyed.
#pragma once

#include "common/Raii.h"
#include "host/EntryPoints.h"
#include "host/HostContract.h"

#include <windows.h>

#include <string>

namespace testsupport {

// The folder of the 64-bit DLLs under test (TS_PLUGIN_DIR, set by CTest).
std::string PluginDirectory();

// Names a DLL by its path instead of by its name in PluginDirectory().
struct AtPath {
    std::string path;
};

// Its entry points are null while nothing is loaded.
class PluginLibrary : public host::EntryPoints {
public:
    explicit PluginLibrary(const std::string& name);  // "Meterra" loads Meterra.dll
    explicit PluginLibrary(const AtPath& file);
    virtual ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return static_cast<bool>(module_); }
    HMODULE module() const { return module_.get(); }
    // Unloads now (FreeLibrary), as Tesselon does at exit; idempotent.
    void unload();
    FARPROC entry(const char* name) const;

protected:
    // A module loaded some other way; unload hands it to the given function.
    PluginLibrary(HMODULE module, void (*unloader)(HMODULE));

private:
    // A module goes back through the function that loaded it (FreeLibrary
    // by default).
    struct ModuleTraits {
        using Handle = HMODULE;
        static Handle Invalid() { return nullptr; }
        void close(HMODULE module) const {
            if (unloader)
                unloader(module);
            else
                FreeLibrary(module);
        }
        void (*unloader)(HMODULE) = nullptr;
    };

    void resolveEntries();
    common::UniqueAnyT<ModuleTraits> module_;
};

}  // namespace testsupport
