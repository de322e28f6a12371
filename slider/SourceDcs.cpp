#include "slider/SourceDcs.h"

#include "common/Raii.h"
#include "slider/ThemeBitmaps.h"

namespace slider {

namespace {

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

SourceDc sources[kSourceCount];

}  // namespace

void StretchWhole(HDC dc, SourceKind kind, HBITMAP bitmap, const RECT& target) {
    SourceDc& source = sources[kind];
    HDC from = source.Holding(bitmap);
    if (!from) return;
    StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, from,
               0, 0, source.heldSize.cx, source.heldSize.cy, SRCCOPY);
}

void LetGoOfSource(HBITMAP bitmap) {
    if (!bitmap) return;
    for (SourceDc& source : sources)
        if (source.held == bitmap) source.Drop();
}

void ReleaseDrawingDc() {
    for (SourceDc& source : sources) {
        source.Drop();
        source.dc.reset();
    }
}

}  // namespace slider
