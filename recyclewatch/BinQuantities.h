// The two quantities derived from the bin's byte total, which the
// notification rules and the properties dialog's sentence both use.
#pragma once

#include <cstdint>

namespace recyclewatch {

double binMegabytes(uint64_t byteTotal);
// Whole percent of a limit in megabytes, truncated; 0 when there is no limit.
// Above 99 means the bin has reached the limit.
int32_t limitPercent(double megabytes, uint32_t limit);

}  // namespace recyclewatch
