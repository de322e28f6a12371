// Editing an object: the properties dialog over its block and what OK makes
// of it.
#pragma once

#include "host/HostContract.h"
#include "recyclewatch/RecycleWatchSettings.h"

#include <windows.h>

namespace recyclewatch {

// TSConfig: shows the properties dialog over the block; OK makes its
// intervals the ones in force and its flags and limits the object's.
void configureObject(const host::HostObject& object, RecycleWatchSettings& settings, HWND owner);

}  // namespace recyclewatch
