// The watcher thread: from library load to unload it measures the bin at the
// check interval in force and tells every watched object about it.
#pragma once

#include <windows.h>

namespace recyclewatch {

// After every entry point: starts the thread once (see Watcher.cpp for why
// not at load), and waits only until it is inside its procedure.
void startWatcher();
// At unload by FreeLibrary: wakes the thread and waits at most 2000 ms for it
// to end, then terminates it.
void stopWatcher();
// At the end of the process: the system has already ended the thread.
void abandonWatcher();

DWORD WINAPI watcherThreadProc(void*);

}  // namespace recyclewatch
