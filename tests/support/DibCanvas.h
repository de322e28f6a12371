// A 32-bit top-down DIB section selected into a memory DC: what a plug-in
// draws into it can be read back pixel by pixel.
#pragma once

#include "common/Raii.h"
#include "tests/support/ObjectRecord.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace testsupport {

class DibCanvas {
public:
    DibCanvas(int width, int height);
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return dc_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel as a Windows colour value, 0x00BBGGRR.
    COLORREF pixel(int x, int y) const;
    void fill(COLORREF colour);
    // Counts pixels of one colour inside [left, right) x [top, bottom).
    int count(COLORREF colour, int left, int top, int right, int bottom) const;
    int count(COLORREF colour) const { return count(colour, 0, 0, width_, height_); }
    // The record of an object drawn on this canvas: its size and DC, with
    // the given id and tag; further words chain on.
    ObjectRecord object(int32_t id, int32_t tag = 0) const {
        return ObjectRecord(id, tag).size(width_, height_).dc(dc_.get());
    }

private:
    int width_;
    int height_;
    // In this order, so that the bitmap leaves the DC before either goes.
    common::UniqueDc dc_;
    common::UniqueBitmap bitmap_;
    std::optional<common::SelectGuard> selected_;
    uint32_t* bits_ = nullptr;
};

}  // namespace testsupport
