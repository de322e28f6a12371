// The configuration form's rules that need no window: number texts, name
// matching, the theme folder's listing and the preview picture.
#pragma once

#include "slider/formkit/Canvas.h"
#include "slider/formkit/Picture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace slider {

// A signed 32-bit decimal: an optional sign and digits, nothing else. Empty
// text, blanks, other characters and values out of range give nothing.
std::optional<int32_t> TryParseInt32(const std::string& text);

// Only a to z become A to Z; every other byte stays.
std::string UpperAscii(std::string text);

// The index of the first entry after entry 0 that equals the stored name
// once both are upper-cased, or 0 (entry 0, never compared) without a match.
int MatchStoredName(const std::vector<std::string>& entries, const std::string& stored);

// Every name the file system finds for THEMEFOLDER\*.bmp, in its order,
// whatever the entry's attributes (a directory so named included).
std::vector<std::string> ListThemeBitmaps(const std::string& themeFolder);

// A preview box of the given size: the picture centred and cut at the box's
// edges when drawPicture is set, then a one-pixel black frame over it.
void DrawPreview(formkit::Canvas& canvas, int boxWidth, int boxHeight, const formkit::Picture& picture,
                 bool drawPicture);

}  // namespace slider
