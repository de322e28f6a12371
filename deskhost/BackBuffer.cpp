/*
 * Builds an object's picture as a DIB section selected into a memory DC, reuses it while the size
 * stays the same, and copies it out on request. After a failed ensure the buffer is empty, and
 * copyTo then does nothing.
 */
#include "deskhost/BackBuffer.h"

namespace deskhost {

void BackBuffer::release() {
    // The bitmap must leave the DC before either is deleted.
    selected_.reset();
    bitmap_.reset();
    dc_.reset();
    pixels_ = nullptr;
    width_ = height_ = 0;
}

bool BackBuffer::ensure(int width, int height) {
    if (dc_ && width == width_ && height == height_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    common::UniqueDc dc(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    common::UniqueBitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The local owners free whatever was made, and the members stay empty.
    if (!dc || !bitmap || !bits) return false;
    // The guard keeps the raw handles, so moving their owners into the members afterwards leaves
    // the selection intact.
    selected_.emplace(dc.get(), bitmap.get());
    dc_ = std::move(dc);
    bitmap_ = std::move(bitmap);
    pixels_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    // A plug-in that draws less than its whole rectangle leaves black, not noise.
    PatBlt(dc_.get(), 0, 0, width, height, BLACKNESS);
    return true;
}

void BackBuffer::copyTo(HDC target, int x, int y) const {
    if (!dc_) return;
    BitBlt(target, x, y, width_, height_, dc_.get(), 0, 0, SRCCOPY);
}

}  // namespace deskhost
