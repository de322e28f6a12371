#include "slider/ThemeBitmaps.h"

#include "formkit/BitmapFile.h"
#include "slider/pUnit.h"

namespace slider {

namespace {

std::string_view WithoutTrailingDotsAndSpaces(std::string_view name) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
    return name;
}

// Windows opens these names as devices in every folder, whatever follows
// the first dot and with trailing dots or spaces: opening a port has side
// effects. CLOCK$ is one on the 9x family.
bool NamesDevice(std::string_view name) {
    static const char* const devices[] = {
        "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3",   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // The console's two names are devices only as the whole name (trailing
    // dots and spaces fall away); "CONIN$.bmp" is an ordinary file.
    static const char* const consoleNames[] = {"CONIN$", "CONOUT$"};
    const std::string_view stem = WithoutTrailingDotsAndSpaces(common::Part(name, 0, name.find('.')));
    for (const char* device : devices)
        if (SameNameIgnoringCase(stem, device)) return true;
    const std::string_view whole = WithoutTrailingDotsAndSpaces(name);
    for (const char* console : consoleNames)
        if (SameNameIgnoringCase(whole, console)) return true;
    return false;
}

bool StaysInThemeFolder(std::string_view name) {
    if (name.empty() || name == "..") return false;
    return name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace

std::optional<common::PathText> ThemeFilePath(std::string_view name) {
    if (!StaysInThemeFolder(name) || NamesDevice(name) || !hostDirectory.whole()) return std::nullopt;
    common::PathText path = hostDirectory;
    path.append(kThemeFolder);
    path.append(name);
    if (!path.whole()) return std::nullopt;
    return path;
}

common::UniqueBitmap LoadThemeBitmap(std::string_view name) {
    const std::optional<common::PathText> path = ThemeFilePath(name);
    if (!path) return {};
    // Theme files are outside input: a header that claims more pixels than
    // the file holds must not be read past its end (some LoadImage versions do).
    return formkit::ReadBitmapFile(*path);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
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

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace slider
