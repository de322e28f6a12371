#include "recyclewatch/EmptyBin.h"

#include <windows.h>
#include <shellapi.h>

namespace recyclewatch {

void emptyRecycleBin() {
    SHEmptyRecycleBinA(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
}

}  // namespace recyclewatch
