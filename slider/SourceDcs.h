// The memory DCs the theme's bitmaps are stretched from, shared by the
// drawing (which stretches) and the slots (which delete the bitmaps).
#pragma once

#include <windows.h>

namespace slider {

enum SourceKind { kBackgroundSource, kThumbSource, kSourceCount };

// The whole of `bitmap` stretched over `target` from the kind's DC; nothing
// is drawn when no DC can hold the bitmap.
void StretchWhole(HDC dc, SourceKind kind, HBITMAP bitmap, const RECT& target);

// Takes `bitmap` out of whichever DC holds it, so that it can be deleted.
void LetGoOfSource(HBITMAP bitmap);

// The memory DCs the draws share go at unload.
void ReleaseDrawingDc();

}  // namespace slider
