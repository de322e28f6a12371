#include "formkit/Picture.h"

#include "common/BoundedText.h"
#include "formkit/BitmapFile.h"

namespace formkit {

namespace {

bool HasBitmapExtension(std::string_view path) {
    const size_t dot = path.find_last_of(".\\/:");
    if (dot == std::string_view::npos || path[dot] != '.') return false;
    const std::string_view extension = common::Part(path, dot);
    constexpr std::string_view kBitmap = ".bmp";
    if (extension.size() != kBitmap.size()) return false;
    for (size_t i = 0; i < kBitmap.size(); ++i) {
        const char c = extension[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kBitmap[i]) return false;
    }
    return true;
}

}  // namespace

bool Picture::loadFromFile(std::string_view path) {
    if (!HasBitmapExtension(path)) return false;
    common::UniqueBitmap loaded = ReadBitmapFile(path);
    if (!loaded) return false;
    BITMAP info{};
    if (GetObjectA(loaded.get(), sizeof info, &info) == 0) return false;
    bitmap_ = std::move(loaded);
    width_ = info.bmWidth;
    height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return true;
}

}  // namespace formkit
