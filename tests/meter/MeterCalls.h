// The random driving that the fuzz test and the long run share: the blocks a
// meter gets and the sizes of the objects it is drawn into.
#pragma once

#include "host/HostContract.h"
#include "tests/support/Fuzz.h"

#include <functional>
#include <random>

namespace metertest {

// Now and then a size no host would give: negative, zero, far beyond the block.
void OddSizeNowAndThen(std::mt19937& random, host::HostObject& object);

// A new block for an object: mostly one a host would store (the plug-in's
// defaults, written by `defaults`, with random monitors, styles, delays and
// sizes within reach), so that the paths past the first checks run;
// sometimes random words or random bytes.
void Reshape(std::mt19937& random, testsupport::GuardedBlock& block,
             const std::function<void()>& defaults);

}  // namespace metertest
