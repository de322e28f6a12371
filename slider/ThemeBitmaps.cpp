#include "slider/ThemeBitmaps.h"

#include "slider/formkit/BitmapFile.h"
#include "slider/pUnit.h"

namespace slider {

namespace {

// Windows opens these names as devices in every folder, whatever follows
// the first dot and with trailing spaces: opening a port has side effects.
bool NamesDevice(std::string_view name) {
    static const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "CONIN$", "CONOUT$",
                                          "COM1", "COM2", "COM3", "COM4", "COM5",   "COM6",   "COM7",
                                          "COM8", "COM9", "LPT1", "LPT2", "LPT3",   "LPT4",   "LPT5",
                                          "LPT6", "LPT7", "LPT8", "LPT9"};
    std::string_view stem = common::Part(name, 0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    // No device name is longer than CONOUT$.
    const common::BoundedText<7> word(stem);
    if (!word.whole()) return false;
    for (const char* device : devices)
        if (lstrcmpiA(word.c_str(), device) == 0) return true;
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

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace slider
