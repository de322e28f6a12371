// The desktop of a first run: a CPU graph, a memory bar, a battery bar, a
// horizontal and a vertical slider and one recycle-bin watcher.
#pragma once

#include "deskhost/DesktopFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace deskhost {

std::vector<DesktopRecord> DefaultDesktop();

// Adjusts a block fresh from TSDefault for a default-desktop object. Only
// the fields that make the object what the preset names are written, and
// only when the block is large enough to hold them; false for an unknown preset.
bool ApplyPreset(const std::string& preset, std::vector<uint8_t>& block);

}  // namespace deskhost
