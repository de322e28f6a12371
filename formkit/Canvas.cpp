#include "formkit/Canvas.h"

#include "common/Raii.h"
#include "formkit/Picture.h"

namespace formkit {

void Canvas::draw(int x, int y, const Picture& picture) {
    if (picture.empty()) return;
    common::UniqueDc source(CreateCompatibleDC(dc_));
    if (!source) return;
    common::SelectGuard select(source.get(), picture.bitmap());
    BitBlt(dc_, x, y, picture.width(), picture.height(), source.get(), 0, 0, SRCCOPY);
}

void Canvas::frameRect(const RECT& rect) {
    common::UniqueBrush brush(CreateSolidBrush(brushColor_));
    if (brush) FrameRect(dc_, &rect, brush.get());
}

}  // namespace formkit
