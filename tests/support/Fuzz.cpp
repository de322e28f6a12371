/*
 * Supplies repeatable random input and scaled loop counts for tests, and a buffer with pattern
 * bytes on both sides of the usable block. A test fills the block, hands out data() and then asks
 * guardsIntact().
 */
#include "tests/support/Fuzz.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

uint32_t FuzzSeed(uint32_t fixed) {
    const char* text = std::getenv("TS_FUZZ_SEED");
    // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0.
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 0)) : fixed;
}

int ScaledCount(int count) {
    const char* text = std::getenv("TS_LOOP_SCALE");
    const long percent = text && *text ? std::strtol(text, nullptr, 10) : 100;
    // At 50 %, 25 becomes 12; at 1 %, 20 becomes 0 and is raised to 1. A percentage of zero, below
    // zero or without digits counts as 100.
    const long scaled = count * (percent > 0 ? percent : 100) / 100;
    return scaled > 0 ? static_cast<int>(scaled) : 1;
}

GuardedBlock::GuardedBlock(size_t size) : size_(size), bytes_(size + 2 * kGuard, kPattern) {}

void GuardedBlock::randomize(std::mt19937& random) {
    for (size_t i = 0; i < size_; ++i) bytes_[kGuard + i] = static_cast<uint8_t>(random());
}

void GuardedBlock::randomizeWords(std::mt19937& random) {
    static const int32_t extremes[] = {0,    -1,   1,     2,     3,         4,         255,  256,
                                       1024, 1025, 65535, 65536, INT32_MIN, INT32_MAX, -1024};
    // Whole words only: of 10 bytes, the last two keep their values.
    for (size_t i = 0; i + 4 <= size_; i += 4) {
        int32_t word;
        switch (random() % 4) {
        case 0: word = static_cast<int32_t>(random()); break;
        case 1: word = extremes[random() % (sizeof extremes / sizeof extremes[0])]; break;
        // Half of the words land here, from -20 to 179.
        default: word = static_cast<int32_t>(random() % 200) - 20; break;
        }
        std::memcpy(&bytes_[kGuard + i], &word, sizeof word);
    }
}

bool GuardedBlock::guardsIntact() const {
    // One index covers both guards: for size 10, i = 0 tests bytes 0 and 74.
    for (size_t i = 0; i < kGuard; ++i)
        if (bytes_[i] != kPattern || bytes_[kGuard + size_ + i] != kPattern) return false;
    return true;
}

}  // namespace testsupport
