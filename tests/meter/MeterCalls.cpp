/*
 * Supplies random input for meter tests: one function occasionally gives an object an odd size,
 * the other refills a whole settings block. Both draw on the caller's generator, so their choices
 * follow from its state and the order of calls.
 */
#include "tests/meter/MeterCalls.h"

#include "meter/MeterSettings.h"

namespace metertest {

namespace {

uint32_t Below(std::mt19937& random, uint32_t n) { return static_cast<uint32_t>(random() % n); }
bool Chance(std::mt19937& random, uint32_t oneIn) { return Below(random, oneIn) == 0; }

}  // namespace

void OddSizeNowAndThen(std::mt19937& random, host::HostObject& object) {
    if (!Chance(random, 8)) return;
    object.width = static_cast<int32_t>(Below(random, 3000)) - 100;
    object.height = static_cast<int32_t>(Below(random, 3000)) - 100;
}

void Reshape(std::mt19937& random, testsupport::GuardedBlock& block,
             const std::function<void()>& defaults) {
    switch (Below(random, 6)) {
    case 0: block.randomize(random); return;
    case 1: block.randomizeWords(random); return;
    default: break;
    }
    // Has to run before the writes below, which adjust single fields of the block it fills.
    defaults();
    auto& s = *static_cast<meter::MeterSettings*>(block.data());
    // The result can be MONITOR_KINDS itself, and the style can be 0 or 4, so values just outside
    // the drawn kinds turn up too.
    s.monitor = static_cast<int32_t>(Below(random, meter::MONITOR_KINDS + 1));
    s.style = static_cast<int32_t>(Below(random, 5));
    s.pollDelay = Chance(random, 8) ? random() : 1 + Below(random, 100);
    if (Chance(random, 2)) s.width = static_cast<int32_t>(Below(random, 300)) - 10;
    if (Chance(random, 2)) s.height = static_cast<int32_t>(Below(random, 300)) - 10;
    s.showLabel = static_cast<int32_t>(Below(random, 2));
    s.fillGraph = static_cast<int32_t>(Below(random, 2));
}

}  // namespace metertest
