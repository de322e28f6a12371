#include "slider/ConfigRules.h"

#include "common/Raii.h"

#include <windows.h>

namespace slider {

std::optional<int32_t> TryParseInt32(const std::string& text) {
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

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

int MatchStoredName(const std::vector<std::string>& entries, const std::string& stored) {
    const std::string wanted = UpperAscii(stored);
    for (size_t i = 1; i < entries.size(); ++i)
        if (UpperAscii(entries[i]) == wanted) return static_cast<int>(i);
    return 0;
}

std::vector<std::string> ListThemeBitmaps(const std::string& themeFolder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const common::UniqueFind search(FindFirstFileA((themeFolder + "*.bmp").c_str(), &found));
    if (!search) return names;
    do {
        names.emplace_back(found.cFileName);
    } while (FindNextFileA(search.get(), &found));
    return names;
}

void DrawPreview(formkit::Canvas& canvas, int boxWidth, int boxHeight, const formkit::Picture& picture,
                 bool drawPicture) {
    if (drawPicture)
        canvas.draw(boxWidth / 2 - picture.width() / 2, boxHeight / 2 - picture.height() / 2, picture);
    canvas.setBrushColor(RGB(0, 0, 0));
    canvas.frameRect(RECT{0, 0, boxWidth, boxHeight});
}

}  // namespace slider
