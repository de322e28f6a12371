// The 9x family's processor statistic under HKEY_DYN_DATA, which Meterra's
// registry path reads: written here, in the suite's own Wine prefix.
#pragma once

namespace metertest {

// Both keys the plug-in opens hold `percent` as their usage value; false
// when a key cannot be made.
bool WriteCpuUsage(int percent);

}  // namespace metertest
