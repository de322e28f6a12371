// The output volume of a wave-out device's audio endpoint, on the systems that
// have endpoints (Vista and later), where the wave-out volume functions reach
// only the calling program's own share of the mixer.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

namespace slider {

// Each call walks the whole road afresh, COM set up for the call alone and
// left on the calling thread as it was found, and keeps nothing; each answers
// false when any step of it fails (no endpoints on this system, a driver that
// does not know the message, no such endpoint, a refused call), and the caller
// then takes the wave-out road.
bool GetEndpointLevel(HWAVEOUT device, int32_t& level);
bool SetEndpointLevel(HWAVEOUT device, uint8_t level);

}  // namespace slider
