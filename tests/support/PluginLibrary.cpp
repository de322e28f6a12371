#include "tests/support/PluginLibrary.h"

#include <cstdlib>

namespace testsupport {

std::string PluginDirectory() {
    const char* dir = std::getenv("TS_PLUGIN_DIR");
    return dir ? dir : ".";
}

namespace {
template <typename Fn>
Fn Lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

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
    const HMODULE module = module_.get();
    getPluginInfo = Lookup<host::TSGetPluginInfoFn>(module, "TSGetPluginInfo");
    defaults = Lookup<host::TSDefaultFn>(module, "TSDefault");
    init = Lookup<host::TSObjectFn>(module, "TSInit");
    uninit = Lookup<host::TSObjectFn>(module, "TSUninit");
    drawMsg = Lookup<host::TSObjectFn>(module, "TSDrawMsg");
    getObjectSize = Lookup<host::TSObjectFn>(module, "TSGetObjectSize");
    config = Lookup<host::TSConfigFn>(module, "TSConfig");
    command = Lookup<host::TSCommandFn>(module, "TSCommand");
}

PluginLibrary::~PluginLibrary() { unload(); }

void PluginLibrary::unload() { module_.reset(); }

FARPROC PluginLibrary::entry(const char* name) const {
    return module_ ? GetProcAddress(module_.get(), name) : nullptr;
}

}  // namespace testsupport
