#include "slider/SliderDraw.h"

#include "common/Raii.h"
#include "slider/DragStep.h"
#include "slider/SourceDcs.h"
#include "slider/ThumbGeometry.h"

#include <algorithm>

namespace slider {

namespace {

// A block's thumb position can be any 32-bit value; GDI takes coordinates of
// 27 bits, and the edges must not overflow when the extent is added.
LONG GdiCoordinate(int64_t value) {
    constexpr int64_t kLimit = (int64_t{1} << 27) - 1;
    return static_cast<LONG>(std::clamp(value, -kLimit, kLimit));
}

void OutlinedRectangle(HDC dc, const RECT& area, COLORREF fill) {
    common::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    common::UniqueBrush brush(CreateSolidBrush(fill));
    common::SelectGuard selectPen(dc, pen.get());
    common::SelectGuard selectBrush(dc, brush.get());
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
}

}  // namespace

void PaintBackground(HDC dc, const SliderSettings& settings, const SliderImages* images) {
    const RECT area{0, 0, settings.width, settings.height};
    if (images && images->background)
        StretchWhole(dc, kBackgroundSource, images->background.get(), area);
    else
        OutlinedRectangle(dc, area, settings.backColor);
}

RECT ThumbRect(const SliderSettings& settings) {
    const ThumbExtent e = SplitExtent(settings.thumbExtent);
    const int64_t first = int64_t{settings.thumbPos} - e.before;
    const int64_t last = int64_t{settings.thumbPos} + e.fromCentre;
    if (settings.sliderType == SLIDER_HORIZONTAL)
        return RECT{GdiCoordinate(first), 0, GdiCoordinate(last), settings.height};
    return RECT{0, GdiCoordinate(first), settings.width, GdiCoordinate(last)};
}

void PaintThumb(HDC dc, const SliderSettings& settings, const SliderImages* images) {
    const RECT thumb = ThumbRect(settings);
    if (images && images->thumb)
        StretchWhole(dc, kThumbSource, images->thumb.get(), thumb);
    else
        OutlinedRectangle(dc, thumb, settings.thumbColor);
}

void DrawObject(const host::HostObject& object, SliderSettings& settings) {
    HDC dc = host::HandleFromWord<HDC>(object.dc);
    const SliderImages* images = LiveImages(settings.slot);

    PaintBackground(dc, settings, images);
    if (settings.sliderType != SLIDER_HORIZONTAL && settings.sliderType != SLIDER_VERTICAL) return;
    FollowDrag(object, settings);
    PaintThumb(dc, settings, images);
}

}  // namespace slider
