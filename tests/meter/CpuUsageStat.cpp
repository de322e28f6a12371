/*
 * Creates or opens the two dynamic-data keys in turn and stores the percentage in the first of
 * four bytes, giving up at the first key that fails.
 */
#include "tests/meter/CpuUsageStat.h"

#include "common/Raii.h"

#include <windows.h>

namespace metertest {

bool WriteCpuUsage(int percent) {
    for (const char* name : {"PerfStats\\StatData", "PerfStats\\StartStat"}) {
        common::UniqueHKey key;
        if (RegCreateKeyA(HKEY_DYN_DATA, name, key.put()) != ERROR_SUCCESS) return false;
        const BYTE value[4] = {static_cast<BYTE>(percent), 0, 0, 0};
        RegSetValueExA(key.get(), "KERNEL\\CPUUsage", 0, REG_BINARY, value, sizeof value);
    }
    return true;
}

}  // namespace metertest
