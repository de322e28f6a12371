// The configuration form's rules that need no window: number texts, name
// matching, the theme folder's listing and the preview picture.
#pragma once

#include "slider/formkit/Canvas.h"
#include "slider/formkit/Picture.h"

#include "common/BoundedText.h"
#include "common/Raii.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace slider {

// A signed 32-bit decimal: an optional sign and digits, nothing else. Empty
// text, blanks, other characters and values out of range give nothing.
std::optional<int32_t> TryParseInt32(std::string_view text);

// The number in decimal, as TryParseInt32 reads it back.
using NumberText = common::BoundedText<11>;
NumberText FormatInt32(int32_t value);

// Equal once a to z are upper-cased in both; every other byte compares as it is.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The index of the first entry after entry 0 that equals the stored name
// once both are upper-cased, or 0 (entry 0, never compared) without a match.
// entry(i) gives the i-th of count entries.
template <typename Entry>
int MatchStoredName(int count, Entry&& entry, std::string_view stored) {
    for (int i = 1; i < count; ++i)
        if (SameNameIgnoringCase(entry(i), stored)) return i;
    return 0;
}

// Calls found(name) for every name the file system finds for
// THEMEFOLDER\*.bmp, in its order, whatever the entry's attributes (a
// directory so named included). A folder whose pattern is beyond the path
// limit lists nothing.
template <typename Found>
void ListThemeBitmaps(std::string_view themeFolder, Found&& found);

// A preview box of the given size: the picture centred and cut at the box's
// edges when drawPicture is set, then a one-pixel black frame over it.
void DrawPreview(formkit::Canvas& canvas, int boxWidth, int boxHeight, const formkit::Picture& picture,
                 bool drawPicture);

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
