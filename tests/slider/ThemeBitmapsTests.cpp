// Tesselon's directory from the real (Wine) registry, the name fields of the
// block, and the theme paths built from both.
#include "slider/SliderSettings.h"
#include "slider/ThemeBitmaps.h"
#include "slider/pUnit.h"
#include "tests/slider/SliderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using slidertest::HostDirectoryValue;

TEST(ReadHostDirectory, ReadsTheWholeValueUpToItsFirstNul) {
    const std::string longest = "C:\\" + std::string(MAX_PATH - 4, 'd');  // a path's limit, NUL aside
    const std::pair<std::string, std::string> cases[] = {
        {longest, longest},
        {std::string("C:\\Tesselon\0trailing bytes", 26), "C:\\Tesselon"},
        {std::string("C:\\Tesselon\0", 12) + std::string(400, 'z'), "C:\\Tesselon"},
        {"C:\\Tesselon\\", "C:\\Tesselon\\"},
        {"", ""},
    };
    for (const auto& [stored, expected] : cases) {
        HostDirectoryValue value(stored);
        const auto read = slider::ReadHostDirectory();
        EXPECT_EQ(read, expected) << stored.size() << " bytes";
        EXPECT_TRUE(read.whole()) << stored.size() << " bytes";
    }
    EXPECT_EQ(longest.size(), MAX_PATH - 1u);
}

// No path can hold a longer directory, so none is made from it: the value
// is known as cut and every theme file is missing.
TEST(ReadHostDirectory, AValueBeyondThePathLimitLeadsToNoThemeFile) {
    const std::string lengths[] = {std::string(MAX_PATH, 'd'), "C:\\" + std::string(297, 'd'),
                                   std::string(5000, 'x')};
    for (const auto& stored : lengths) {
        HostDirectoryValue value(stored);
        slider::hostDirectory = slider::ReadHostDirectory();
        EXPECT_FALSE(slider::hostDirectory.whole()) << stored.size() << " bytes";
        EXPECT_FALSE(slider::ThemeFilePath("x.bmp").has_value()) << stored.size() << " bytes";
    }
    // A directory that fits, joined with a name to a path that does not.
    slider::hostDirectory = std::string(MAX_PATH - 20, 'd');
    EXPECT_EQ(slider::ThemeFilePath("x.bmp").value_or("(refused)").size(), MAX_PATH - 1u);
    EXPECT_FALSE(slider::ThemeFilePath("xy.bmp").has_value());
    slider::hostDirectory.clear();
}

TEST(ReadHostDirectory, IsEmptyWithoutTheValueOrTheKey) {
    {
        HostDirectoryValue keyOnly;
        EXPECT_EQ(slider::ReadHostDirectory(), "");
    }
    slidertest::DeleteHostKey();
    EXPECT_EQ(slider::ReadHostDirectory(), "");
}

TEST(ReadHostDirectory, NeitherExaminesTheTypeNorExpandsVariables) {
    HostDirectoryValue value("placeholder");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvane\\Tesselon", 0, KEY_WRITE, &key), 0);
    const char expandable[] = "%WINDIR%\\Tesselon";
    RegSetValueExA(key, "Directory", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expandable),
                   sizeof expandable);
    EXPECT_EQ(slider::ReadHostDirectory(), "%WINDIR%\\Tesselon");
    const BYTE binary[] = {'C', ':', '\\', 'x'};  // no terminating NUL at all
    RegSetValueExA(key, "Directory", 0, REG_BINARY, binary, sizeof binary);
    EXPECT_EQ(slider::ReadHostDirectory(), "C:\\x");
    RegCloseKey(key);
}

TEST(ReadNameField, StopsAtTheFirstNulOrTakesAll31BytesAndNothingMore) {
    slider::SliderSettings settings{};
    std::memset(settings.thumbBitmap, 'A', sizeof settings.thumbBitmap);
    std::memset(settings.backBitmap, 'B', sizeof settings.backBitmap);
    settings.slot = 'C';
    EXPECT_EQ(slider::ReadNameField(settings.thumbBitmap), std::string(31, 'A'));
    EXPECT_EQ(slider::ReadNameField(settings.backBitmap), std::string(31, 'B'));
    settings.thumbBitmap[6] = '\0';
    EXPECT_EQ(slider::ReadNameField(settings.thumbBitmap), "AAAAAA");
    settings.thumbBitmap[0] = '\0';
    EXPECT_EQ(slider::ReadNameField(settings.thumbBitmap), "");
}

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
