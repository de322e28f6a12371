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

// Equal once a to z are upper-cased in both; every other byte compares as it
// is. ASCII only: a locale's case rules (a dotless i, say) must not decide
// whether a name opens a device or which listed file a stored name matches.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Calls found(name) for every name the file system finds for
// THEMEFOLDER\*.bmp, in its order, whatever the entry's attributes (a
// directory so named included). A folder whose pattern is beyond the path
// limit lists nothing.
template <typename Found>
void ListThemeBitmaps(std::string_view themeFolder, Found&& found);

// The search behind ListThemeBitmaps, one name at a time.
class ThemeBitmapSearch {
public:
    explicit ThemeBitmapSearch(std::string_view themeFolder);
    // The next name, or null once there is none.
    const char* Next();

private:
    common::UniqueFind search_;
    WIN32_FIND_DATAA found_{};
    bool pending_ = false;
};

template <typename Found>
void ListThemeBitmaps(std::string_view themeFolder, Found&& found) {
    ThemeBitmapSearch search(themeFolder);
    while (const char* name = search.Next()) found(name);
}

}  // namespace slider
