#include "slider/ThemeBitmaps.h"

#include "slider/formkit/BitmapFile.h"
#include "slider/pUnit.h"

namespace slider {

namespace {

constexpr char kThemeFolder[] = "\\CurrentTheme\\";

bool StaysInThemeFolder(const std::string& name) {
    if (name.empty() || name == "..") return false;
    return name.find_first_of("\\/:") == std::string::npos;
}

}  // namespace

std::optional<std::string> ThemeFilePath(const std::string& name) {
    if (!StaysInThemeFolder(name)) return std::nullopt;
    return hostDirectory + kThemeFolder + name;
}

common::UniqueBitmap LoadThemeBitmap(const std::string& name) {
    const std::optional<std::string> path = ThemeFilePath(name);
    if (!path) return {};
    // Theme files are outside input: a header that claims more pixels than
    // the file holds must not be read past its end (some LoadImage versions do).
    return formkit::ReadBitmapFile(*path);
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace slider
