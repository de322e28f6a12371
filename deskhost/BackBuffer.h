// An object's off-screen picture: a 32-bit top-down DIB section selected into
// a memory DC. Plug-ins draw into it; the window and the snapshot copy it, so
// the screen never shows a half-drawn frame.
#pragma once

#include "common/Raii.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace deskhost {

class BackBuffer {
public:
    BackBuffer() = default;
    ~BackBuffer() = default;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // Makes the buffer width x height (contents undefined after a change);
    // false when the system cannot provide it.
    bool ensure(int width, int height);
    HDC dc() const { return dc_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels as 0x00RRGGBB, row by row from the top.
    const uint32_t* pixels() const { return pixels_; }
    void copyTo(HDC target, int x, int y) const;

private:
    void release();

    // Declared in this order so that the bitmap leaves the DC before either
    // is deleted.
    common::UniqueDc dc_;
    common::UniqueBitmap bitmap_;
    std::optional<common::SelectGuard> selected_;
    uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace deskhost
