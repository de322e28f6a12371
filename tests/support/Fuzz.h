// Random settings blocks and a guard around them: what a plug-in writes
// outside its block shows up as a damaged guard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

// The seed: TS_FUZZ_SEED from the environment when set, else the fixed one.
uint32_t FuzzSeed(uint32_t fixed);
// Loop counts for long tests: TS_LOOP_SCALE (a percentage, default 100).
int ScaledCount(int count);

class GuardedBlock {
public:
    explicit GuardedBlock(size_t size);
    void* data() { return bytes_.data() + kGuard; }
    size_t size() const { return size_; }
    void randomize(std::mt19937& random);
    // Fills with plausible values: mostly small words, sometimes extremes.
    void randomizeWords(std::mt19937& random);
    bool guardsIntact() const;

private:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kPattern = 0xA5;
    size_t size_;
    std::vector<uint8_t> bytes_;
};

}  // namespace testsupport
