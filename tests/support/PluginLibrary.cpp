#include "tests/support/PluginLibrary.h"

#include <cstdlib>

namespace testsupport {

std::string PluginDirectory() {
    const char* dir = std::getenv("TS_PLUGIN_DIR");
    return dir ? dir : ".";
}

namespace {
template <typename Fn>
Fn lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

PluginLibrary::PluginLibrary(const std::string& name) {
    const std::string path = PluginDirectory() + "\\" + name + ".dll";
    module_ = LoadLibraryA(path.c_str());
    resolveEntries();
}

PluginLibrary::PluginLibrary(HMODULE module, void (*unloader)(HMODULE))
    : module_(module), unloader_(unloader) {
    resolveEntries();
}

void PluginLibrary::resolveEntries() {
    if (!module_) return;
    getPluginInfo = lookup<host::TSGetPluginInfoFn>(module_, "TSGetPluginInfo");
    defaults = lookup<host::TSDefaultFn>(module_, "TSDefault");
    init = lookup<host::TSObjectFn>(module_, "TSInit");
    uninit = lookup<host::TSObjectFn>(module_, "TSUninit");
    drawMsg = lookup<host::TSObjectFn>(module_, "TSDrawMsg");
    getObjectSize = lookup<host::TSObjectFn>(module_, "TSGetObjectSize");
    config = lookup<host::TSConfigFn>(module_, "TSConfig");
    command = lookup<host::TSCommandFn>(module_, "TSCommand");
}

PluginLibrary::~PluginLibrary() { unload(); }

void PluginLibrary::unload() {
    if (module_ && unloader_) unloader_(module_);
    else if (module_) FreeLibrary(module_);
    module_ = nullptr;
}

FARPROC PluginLibrary::entry(const char* name) const {
    return module_ ? GetProcAddress(module_, name) : nullptr;
}

}  // namespace testsupport
