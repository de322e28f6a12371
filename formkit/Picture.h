// A picture loaded from a file, chosen by the file's extension. A load that
// fails leaves the previous image in place, so a preview keeps showing the
// last picture that could be read.
#pragma once

#include "common/Raii.h"

#include <windows.h>

#include <string_view>

namespace formkit {

class Picture {
public:
    // ".bmp" (any letter case) loads a Windows bitmap; any other extension,
    // a missing or damaged file, a directory or a path beyond the system's
    // limit fails. True when loaded.
    bool loadFromFile(std::string_view path);

    bool empty() const { return !bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    HBITMAP bitmap() const { return bitmap_.get(); }

private:
    common::UniqueBitmap bitmap_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace formkit
