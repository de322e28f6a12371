#include "slider/SliderDraw.h"

#include "common/Raii.h"
#include "slider/DragHook.h"
#include "slider/ThemeBitmaps.h"
#include "slider/ThumbGeometry.h"
#include "slider/pUnit.h"

#include <algorithm>

namespace slider {

namespace {

// A block's thumb position can be any 32-bit value; GDI takes coordinates of
// 27 bits, and the edges must not overflow when the extent is added.
LONG GdiCoordinate(int64_t value) {
    constexpr int64_t kLimit = (int64_t{1} << 27) - 1;
    return static_cast<LONG>(std::clamp(value, -kLimit, kLimit));
}

// The memory DCs every stretch of the library draws from, made on first use
// and kept until the library unloads: a DC is one of the scarce objects of
// the 9x family's small GDI heap, and making one per bitmap per draw was most
// of a draw's cost. There are two, one for backgrounds and one for thumbs,
// and each keeps the bitmap it last drew from selected: a slider redrawn
// from the same theme then selects nothing, where a select and a restore per
// bitmap cost as much as the stretch itself. A bitmap leaves its DC before it
// is deleted (~SliderImages), so the DCs never hold a dead bitmap. The theme's
// bitmaps are DIB sections, which any memory DC takes. Every draw runs on
// the host's thread.
struct SourceDc {
    common::UniqueDc dc;
    HGDIOBJ own = nullptr;   // the DC's own bitmap, put back when ours leaves
    HBITMAP held = nullptr;  // ours, selected now
    SIZE heldSize{};

    // The DC with `bitmap` selected, or null when either cannot be had.
    HDC Holding(HBITMAP bitmap) {
        if (!dc) dc.reset(CreateCompatibleDC(nullptr));
        if (!dc) return nullptr;
        if (held != bitmap) {
            HGDIOBJ previous = SelectObject(dc.get(), bitmap);
            if (!previous) return nullptr;
            if (!held) own = previous;
            held = bitmap;
            heldSize = BitmapSize(bitmap);
        }
        return dc.get();
    }

    // Should the DC refuse its own bitmap back, it goes: deleting a DC lets go
    // of what it holds, and a bitmap still selected could not be deleted.
    void Drop() {
        if (held && dc && !SelectObject(dc.get(), own)) dc.reset();
        held = nullptr;
    }
};

enum SourceKind { kBackgroundSource, kThumbSource, kSourceCount };
SourceDc sources[kSourceCount];

void StretchWhole(HDC dc, SourceKind kind, HBITMAP bitmap, const RECT& target) {
    SourceDc& source = sources[kind];
    HDC from = source.Holding(bitmap);
    if (!from) return;
    StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, from,
               0, 0, source.heldSize.cx, source.heldSize.cy, SRCCOPY);
}

void OutlinedRectangle(HDC dc, const RECT& area, COLORREF fill) {
    common::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    common::UniqueBrush brush(CreateSolidBrush(fill));
    common::SelectGuard selectPen(dc, pen.get());
    common::SelectGuard selectBrush(dc, brush.get());
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
}

void RunDragStep(const RECT& window, SliderSettings& settings) {
    DragResult result;
    if (settings.sliderType == SLIDER_HORIZONTAL)
        result = HorizontalDragStep(int64_t{dragState.cursorX} - window.left, settings.width,
                                    settings.thumbExtent);
    else
        result = VerticalDragStep(int64_t{dragState.cursorY} - window.top, settings.height,
                                  settings.thumbExtent);
    settings.thumbPos = result.thumbPos;
    SetVolumeLevel(VolumeDevice(), result.level);
}

}  // namespace

void ReleaseDrawingDc() {
    for (SourceDc& source : sources) {
        source.Drop();
        source.dc.reset();
    }
}

void SliderImages::Release() {
    for (SourceDc& source : sources)
        if (source.held && (source.held == background.get() || source.held == thumb.get()))
            source.Drop();
    background.reset();
    thumb.reset();
}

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
    RECT window{};
    if (!GetWindowRect(host::HandleFromWord<HWND>(object.window), &window)) window = RECT{};
    const SliderImages* images = LiveImages(settings.slot);

    PaintBackground(dc, settings, images);
    if (settings.sliderType != SLIDER_HORIZONTAL && settings.sliderType != SLIDER_VERTICAL) return;
    if (dragState.dragging && object.window == dragState.dragWindow) RunDragStep(window, settings);
    PaintThumb(dc, settings, images);
}

}  // namespace slider
