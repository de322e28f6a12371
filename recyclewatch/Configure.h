// The two entry points a user triggers: editing an object and its command.
#pragma once

#include "host/HostContract.h"
#include "recyclewatch/RecycleWatchSettings.h"

#include <windows.h>

namespace recyclewatch {

// TSConfig: shows the properties dialog over the block; OK makes its
// intervals the ones in force and its flags and limits the object's.
void configureObject(const host::HostObject& object, RecycleWatchSettings& settings, HWND owner);

// TSCommand: empties the bins of all drives, silently.
void emptyRecycleBin();

}  // namespace recyclewatch
