// The watcher's command: what a click on a "custom" object whose first
// parameter is "empty" does.
#pragma once

namespace recyclewatch {

// TSCommand: empties the bins of all drives, silently.
void emptyRecycleBin();

}  // namespace recyclewatch
