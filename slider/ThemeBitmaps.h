// The bitmaps of Tesselon's current theme, named by the settings block.
#pragma once

#include "common/PathText.h"
#include "common/Raii.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace slider {

// The theme's folder below Tesselon's own.
constexpr char kThemeFolder[] = "\\CurrentTheme\\";

// hostDirectory + "\CurrentTheme\" + name, or nothing when the name could
// lead out of the theme folder: the name comes from a stored block, so a
// path separator, a drive colon or a ".." name would let it point anywhere,
// and a device name (COM1, LPT1.bmp, NUL) would open a device. A path beyond
// the system's limit is nothing too.
std::optional<common::PathText> ThemeFilePath(std::string_view name);

// The named bitmap held in memory, or an empty owner when the name is unsafe,
// the file is missing or it is not a bitmap.
common::UniqueBitmap LoadThemeBitmap(std::string_view name);

SIZE BitmapSize(HBITMAP bitmap);

}  // namespace slider
