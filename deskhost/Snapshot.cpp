/*
 * Composes the objects' back buffers into one canvas and passes its pixels to WritePng. One pass
 * over the items finds their bounding box, a second draws each picture and caption relative to
 * that box. Both passes must skip the same items, or something could be drawn that the canvas was
 * not measured for.
 */
#include "deskhost/Snapshot.h"

#include "common/Raii.h"

#include <algorithm>
#include <climits>

namespace deskhost {

namespace {

constexpr int kMargin = 16;
constexpr int kCaptionHeight = 18;
constexpr COLORREF kDesktopColour = RGB(0, 96, 112);
constexpr COLORREF kCaptionColour = RGB(255, 255, 255);

}  // namespace

bool WriteSnapshot(const std::string& path, const std::vector<SnapshotItem>& items,
                   std::string& problem) {
    // Starting from the opposite extremes lets the first drawable item set all four edges; with
    // none, left stays above right.
    long left = LONG_MAX, top = LONG_MAX, right = LONG_MIN, bottom = LONG_MIN;
    for (const SnapshotItem& item : items) {
        if (!item.picture || !item.picture->dc()) continue;
        left = std::min(left, item.position.x);
        top = std::min(top, item.position.y);
        right = std::max(right, item.position.x + item.picture->width());
        bottom = std::max(bottom, item.position.y + item.picture->height() + kCaptionHeight);
    }
    if (left > right) left = top = right = bottom = 0;  // an empty desk is still a picture
    // Objects scattered over a huge virtual screen still make a picture the system can hold.
    const long width = std::min(right - left + 2 * kMargin, 8192L);
    // One picture 50 high gives 50 + 18 for its caption + 32 for the margins = 100. Whatever lies
    // past the limit is clipped.
    const long height = std::min(bottom - top + 2 * kMargin, 8192L);

    BackBuffer canvas;
    if (!canvas.ensure(width, height)) {
        problem =
            "no memory for a " + std::to_string(width) + " x " + std::to_string(height) + " canvas";
        return false;
    }
    HDC dc = canvas.dc();
    common::UniqueBrush desktop(CreateSolidBrush(kDesktopColour));
    RECT all{0, 0, width, height};
    FillRect(dc, &all, desktop.get());
    common::SelectGuard font(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kCaptionColour);
    for (const SnapshotItem& item : items) {
        if (!item.picture || !item.picture->dc()) continue;
        // Positions may be negative on a virtual screen: with left at -1280, an item at -1280
        // lands at x = 16.
        const int x = item.position.x - left + kMargin, y = item.position.y - top + kMargin;
        item.picture->copyTo(dc, x, y);
        // The caption may spread 20 pixels past either side of a narrow picture.
        RECT caption{x - 20, y + item.picture->height() + 2, x + item.picture->width() + 20,
                     y + item.picture->height() + kCaptionHeight};
        DrawTextA(dc, item.caption.c_str(), -1, &caption, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
    // GDI may batch drawing calls; they must be finished before the pixels are read directly from
    // memory.
    GdiFlush();
    return WritePng(path, width, height, canvas.pixels(), problem);
}

}  // namespace deskhost
