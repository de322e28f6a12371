// Dragging, second half: at each draw of the slider being dragged the thumb
// moves under the cursor the hook recorded, and the volume follows it.
#pragma once

#include "host/HostContract.h"
#include "slider/SliderSettings.h"

namespace slider {

// Nothing happens unless a drag holds the object's window; the settings'
// type must be horizontal or vertical.
void FollowDrag(const host::HostObject& object, SliderSettings& settings);

}  // namespace slider
