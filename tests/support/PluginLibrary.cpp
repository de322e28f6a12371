/*
 * Every constructor ends in resolveEntries(), which fills the inherited entry points from the
 * module. A failed load throws nothing: module_ stays empty, and callers check loaded() before
 * using an entry point.
 */
#include "tests/support/PluginLibrary.h"

#include <cstdlib>

namespace testsupport {

std::string PluginDirectory() {
    const char* dir = std::getenv("TS_PLUGIN_DIR");
    return dir ? dir : ".";
}

PluginLibrary::PluginLibrary(const std::string& name)
    : PluginLibrary(AtPath{PluginDirectory() + "\\" + name + ".dll"}) {}

PluginLibrary::PluginLibrary(const AtPath& file) {
    module_.reset(LoadLibraryA(file.path.c_str()));
    resolveEntries();
}

PluginLibrary::PluginLibrary(HMODULE module, void (*unloader)(HMODULE))
    : module_(module, ModuleTraits{unloader}) {
    resolveEntries();
}

void PluginLibrary::resolveEntries() {
    if (!module_) return;
    // Assigns only the EntryPoints base, so module_ keeps its ownership.
    static_cast<host::EntryPoints&>(*this) = host::ResolveEntryPoints(module_.get());
}

PluginLibrary::~PluginLibrary() { unload(); }

void PluginLibrary::unload() { module_.reset(); }

FARPROC PluginLibrary::entry(const char* name) const {
    return module_ ? GetProcAddress(module_.get(), name) : nullptr;
}

}  // namespace testsupport
