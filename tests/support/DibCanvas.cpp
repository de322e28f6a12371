/*
 * Builds the bitmap and gives direct access to its memory, converting between the stored pixels,
 * with blue in the lowest byte, and COLORREF, with red there. Drawing through the DC and the
 * direct reads and writes share that memory.
 */
#include "tests/support/DibCanvas.h"

namespace testsupport {

DibCanvas::DibCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 is y = 0
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_.reset(CreateCompatibleDC(nullptr));
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<uint32_t*>(bits);
    selected_.emplace(dc_.get(), bitmap_.get());
}

COLORREF DibCanvas::pixel(int x, int y) const {
    // A point outside the canvas has no colour, so count() may be given a rectangle that reaches
    // past the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !bits_) return CLR_INVALID;
    // GDI may batch drawing calls; without the flush the memory could still lack the latest ones.
    GdiFlush();
    const uint32_t bgra = bits_[y * width_ + x];
    // A stored 0x00FF8000 gives red 255, green 128, blue 0.
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

void DibCanvas::fill(COLORREF colour) {
    GdiFlush();
    const uint32_t bgra = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = bgra;
}

int DibCanvas::count(COLORREF colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (pixel(x, y) == colour) ++n;
    return n;
}

}  // namespace testsupport
