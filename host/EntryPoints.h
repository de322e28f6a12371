// The entry points of one loaded plug-in, as the contract types them: what a
// host calls, looked up by their undecorated names.
#pragma once

#include "common/ExportedFunction.h"
#include "host/HostContract.h"

namespace host {

// Each is null when the plug-in does not export it; which a plug-in must
// export depends on its kind.
struct EntryPoints {
    TSGetPluginInfoFn getPluginInfo = nullptr;
    TSDefaultFn defaults = nullptr;
    TSObjectFn init = nullptr;
    TSObjectFn uninit = nullptr;
    TSObjectFn drawMsg = nullptr;        // kind 2 only
    TSObjectFn getObjectSize = nullptr;  // kind 2 only
    TSConfigFn config = nullptr;         // optional
    TSCommandFn command = nullptr;       // optional
};

inline EntryPoints ResolveEntryPoints(HMODULE module) {
    EntryPoints entries;
    entries.getPluginInfo = common::ExportedFunction<TSGetPluginInfoFn>(module, "TSGetPluginInfo");
    entries.defaults = common::ExportedFunction<TSDefaultFn>(module, "TSDefault");
    entries.init = common::ExportedFunction<TSObjectFn>(module, "TSInit");
    entries.uninit = common::ExportedFunction<TSObjectFn>(module, "TSUninit");
    entries.drawMsg = common::ExportedFunction<TSObjectFn>(module, "TSDrawMsg");
    entries.getObjectSize = common::ExportedFunction<TSObjectFn>(module, "TSGetObjectSize");
    entries.config = common::ExportedFunction<TSConfigFn>(module, "TSConfig");
    entries.command = common::ExportedFunction<TSCommandFn>(module, "TSCommand");
    return entries;
}

}  // namespace host
