#include "slider/ConfigRules.h"

#include "common/PathText.h"

#include <windows.h>

namespace slider {

std::optional<int32_t> TryParseInt32(std::string_view text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
    if (at == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

NumberText FormatInt32(int32_t value) {
    char digits[11];
    size_t at = sizeof digits;
    // Counted as negative, so that the lowest value has its magnitude too.
    int64_t rest = value < 0 ? value : -static_cast<int64_t>(value);
    do {
        digits[--at] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    NumberText text;
    if (value < 0) text.append('-');
    text.append(std::string_view(digits + at, sizeof digits - at));
    return text;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto upper = [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

ThemeBitmapSearch::ThemeBitmapSearch(std::string_view themeFolder) {
    common::PathText pattern(themeFolder);
    pattern.append("*.bmp");
    if (!pattern.whole()) return;
    search_.reset(FindFirstFileA(pattern.c_str(), &found_));
    pending_ = static_cast<bool>(search_);
}

const char* ThemeBitmapSearch::Next() {
    if (!pending_) {
        if (!search_ || !FindNextFileA(search_.get(), &found_)) return nullptr;
    }
    pending_ = false;
    return found_.cFileName;
}

void DrawPreview(formkit::Canvas& canvas, int boxWidth, int boxHeight, const formkit::Picture& picture,
                 bool drawPicture) {
    if (drawPicture)
        canvas.draw(boxWidth / 2 - picture.width() / 2, boxHeight / 2 - picture.height() / 2, picture);
    canvas.setBrushColor(RGB(0, 0, 0));
    canvas.frameRect(RECT{0, 0, boxWidth, boxHeight});
}

}  // namespace slider
