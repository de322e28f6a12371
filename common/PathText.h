// A file system path as the ANSI calls take it: at most the system's path
// limit, NUL included. A path that would be longer is cut and known as such
// (not whole()), and is never opened.
#pragma once

#include "common/BoundedText.h"

#include <windows.h>

namespace common {

using PathText = BoundedText<MAX_PATH - 1>;

}  // namespace common
