// Painting: TSDrawMsg draws the slider's background, lets a drag of it move
// the thumb (DragStep) and draws the thumb where it then is.
#pragma once

#include "host/HostContract.h"
#include "slider/SliderSettings.h"
#include "slider/Slots.h"

#include <windows.h>

namespace slider {

// Background over (0, 0)-(width, height): the bitmap stretched onto it, or a
// black-outlined rectangle in backColor. Callable with any DC.
void PaintBackground(HDC dc, const SliderSettings& settings, const SliderImages* images);
// The thumb at settings.thumbPos across the whole breadth of the slider.
void PaintThumb(HDC dc, const SliderSettings& settings, const SliderImages* images);
RECT ThumbRect(const SliderSettings& settings);

void DrawObject(const host::HostObject& object, SliderSettings& settings);

}  // namespace slider
