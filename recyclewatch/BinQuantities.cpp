#include "recyclewatch/BinQuantities.h"

#include <limits>

namespace recyclewatch {

// A megabyte of the bin is 2^20 bytes; its inverse is exact in a double.
constexpr double kMegabytesPerByte = 1.0 / (1 << 20);
static_assert(kMegabytesPerByte == 9.5367431640625e-07, "one over 2^20");

double binMegabytes(uint64_t byteTotal) {
    return static_cast<double>(static_cast<int64_t>(byteTotal)) * kMegabytesPerByte;
}

int32_t limitPercent(double megabytes, uint32_t limit) {
    if (limit == 0) return 0;
    const double percent = megabytes * 100.0 / static_cast<double>(limit);
    // A bin far beyond its limit must still read as beyond it, not wrap.
    if (percent >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (percent <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(percent);
}

}  // namespace recyclewatch
