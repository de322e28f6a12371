// What the stand-ins for the runtime (LeanRuntime.cpp, linked into a plug-in
// built with exception support) ask of the plug-in's DllMain.
#pragma once

namespace common {

// Closes the synchronisation handles the runtime made during this load. Call
// at DLL_PROCESS_DETACH from FreeLibrary (not at process exit), last.
void CloseRuntimeSemaphores();

}  // namespace common
