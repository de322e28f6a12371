#include "slider/formkit/Picture.h"

#include "slider/formkit/BitmapFile.h"

namespace formkit {

namespace {

bool HasBitmapExtension(const std::string& path) {
    const size_t dot = path.find_last_of(".\\/:");
    if (dot == std::string::npos || path[dot] != '.') return false;
    std::string extension = path.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == ".bmp";
}

}  // namespace

bool Picture::loadFromFile(const std::string& path) {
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
