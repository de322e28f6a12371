#include "slider/DragStep.h"

#include "slider/DragHook.h"
#include "slider/ThumbGeometry.h"
#include "slider/pUnit.h"

namespace slider {

void FollowDrag(const host::HostObject& object, SliderSettings& settings) {
    const DragState& drag = CurrentDrag();
    if (!drag.dragging || object.window != drag.dragWindow) return;
    RECT window{};
    if (!GetWindowRect(host::HandleFromWord<HWND>(object.window), &window)) window = RECT{};
    DragResult result;
    if (settings.sliderType == SLIDER_HORIZONTAL)
        result = HorizontalDragStep(int64_t{drag.cursorX} - window.left, settings.width,
                                    settings.thumbExtent);
    else
        result =
            VerticalDragStep(int64_t{drag.cursorY} - window.top, settings.height, settings.thumbExtent);
    settings.thumbPos = result.thumbPos;
    SetVolumeLevel(VolumeDevice(), result.level);
}

}  // namespace slider
