// The theme paths built from Tesselon's directory and a bitmap's name: plain
// names joined under the theme folder, names that leave it or open a device
// refused.
#include "slider/ThemeBitmaps.h"
#include "slider/pUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(ThemeFilePath, JoinsPlainNamesAndRefusesNamesThatLeaveTheThemeFolder) {
    slider::hostDirectory = "C:\\Tesselon";
    const std::pair<const char*, const char*> cases[] = {
        {"thumb.bmp", "C:\\Tesselon\\CurrentTheme\\thumb.bmp"},
        {"<none>", "C:\\Tesselon\\CurrentTheme\\<none>"},
        {"..thumb.bmp", "C:\\Tesselon\\CurrentTheme\\..thumb.bmp"},
        {"a b.c.bmp", "C:\\Tesselon\\CurrentTheme\\a b.c.bmp"},
        {"..\\secret.bmp", nullptr},
        {"..", nullptr},
        {"sub\\thumb.bmp", nullptr},
        {"sub/thumb.bmp", nullptr},
        {"C:thumb.bmp", nullptr},
        {"\\\\server\\share\\x.bmp", nullptr},
        {"thumb.bmp:stream", nullptr},
        {"", nullptr},
    };
    for (const auto& [name, expected] : cases) {
        const auto path = slider::ThemeFilePath(name);
        if (expected)
            EXPECT_EQ(path.value_or("(refused)"), expected) << name;
        else
            EXPECT_FALSE(path.has_value()) << name;
    }
    slider::hostDirectory = "C:\\Tesselon\\";
    EXPECT_EQ(slider::ThemeFilePath("x.bmp").value_or(""), "C:\\Tesselon\\\\CurrentTheme\\x.bmp")
        << "a trailing separator is kept; the doubled one is harmless";
    slider::hostDirectory.clear();
    EXPECT_EQ(slider::ThemeFilePath("x.bmp").value_or(""), "\\CurrentTheme\\x.bmp");
}

// Windows opens a device, not a file, for these names in any folder; a theme
// bitmap so named must never reach CreateFileA (opening a port acts on it).
TEST(ThemeFilePath, DeviceNamesAreMissingInAnyCaseWithOrWithoutExtension) {
    slider::hostDirectory = "C:\\Tesselon";
    const char* devices[] = {
        "COM1",        "LPT1.bmp",       "AUX",       "PRN",      "CON",
        "NUL",         "CLOCK$",         "com1",      "Lpt9.BMP", "aux.",
        "nul.bmp.bmp", "CON ",           "PRN  .bmp", "COM9...",  "conin$",
        "Clock$.bmp",  "clock$.txt.bmp", "CONIN$",    "CONOUT$",  "coNOut$",
        "CONIN$.",     "CONOUT$ ",       "conin$. .", "NUL. ",    "com1 .bmp",
        "lpt1. .bmp",  "Con.",           "AuX .. ",
    };
    for (const char* name : devices) EXPECT_FALSE(slider::ThemeFilePath(name).has_value()) << name;
    // The console's names are devices only as the whole name; the others are
    // compared by ASCII letters alone, so a character some locale ignores or
    // folds does not turn a file into a device.
    const std::pair<const char*, const char*> files[] = {
        {"COM10.bmp", "C:\\Tesselon\\CurrentTheme\\COM10.bmp"},
        {"CONSOLE.bmp", "C:\\Tesselon\\CurrentTheme\\CONSOLE.bmp"},
        {"xCOM1.bmp", "C:\\Tesselon\\CurrentTheme\\xCOM1.bmp"},
        {"NULL", "C:\\Tesselon\\CurrentTheme\\NULL"},
        {"LPT.bmp", "C:\\Tesselon\\CurrentTheme\\LPT.bmp"},
        {"CONIN$.bmp", "C:\\Tesselon\\CurrentTheme\\CONIN$.bmp"},
        {"CONOUT$.bmp", "C:\\Tesselon\\CurrentTheme\\CONOUT$.bmp"},
        {"conout$.BMP", "C:\\Tesselon\\CurrentTheme\\conout$.BMP"},
        {"CONIN$.bmp.", "C:\\Tesselon\\CurrentTheme\\CONIN$.bmp."},
        {"CONIN$ .bmp", "C:\\Tesselon\\CurrentTheme\\CONIN$ .bmp"},
        {"CO\xADN.bmp", "C:\\Tesselon\\CurrentTheme\\CO\xADN.bmp"},
        {"N\xADUL", "C:\\Tesselon\\CurrentTheme\\N\xADUL"},
        {"\xC7OM1.bmp", "C:\\Tesselon\\CurrentTheme\\\xC7OM1.bmp"},
    };
    for (const auto& [name, expected] : files)
        EXPECT_EQ(slider::ThemeFilePath(name).value_or("(refused)"), expected) << name;
    slider::hostDirectory.clear();
}

}  // namespace
