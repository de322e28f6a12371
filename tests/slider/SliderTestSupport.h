// What the slider suites share: a theme folder of generated bitmaps, the
// registry value that names Tesselon's directory, and a desk of object
// windows at known screen positions for real mouse input.
#pragma once

#include "slider/SliderSettings.h"
#include "tests/support/Fuzz.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace slidertest {

// A fresh folder ROOT\CurrentTheme\ under the temporary directory; removed
// with everything in it when the object goes.
class ThemeFolder {
public:
    ThemeFolder();
    ~ThemeFolder();
    ThemeFolder(const ThemeFolder&) = delete;
    ThemeFolder& operator=(const ThemeFolder&) = delete;

    const std::string& root() const { return root_; }
    std::string themePath(const std::string& name) const { return root_ + "\\CurrentTheme\\" + name; }
    // A 24-bit bitmap file in the theme folder, pixel (x, y) from the function.
    void writeBitmap(const std::string& name, int width, int height,
                     const std::function<COLORREF(int, int)>& pixel) const;
    void writeSolidBitmap(const std::string& name, int width, int height, COLORREF colour) const;
    // Any file at a path relative to the root (for names that try to leave
    // the theme folder).
    void writeFileAtRoot(const std::string& relative, const std::string& bytes) const;

private:
    std::string root_;
};

void WriteBitmapFile(const std::string& path, int width, int height,
                     const std::function<COLORREF(int, int)>& pixel);

// HKCU\Software\Halvane\Tesselon, value "Directory": set (bytes as given, so
// a NUL inside is stored) or removed; the key is deleted again at the end.
class HostDirectoryValue {
public:
    explicit HostDirectoryValue(const std::string& bytes);
    HostDirectoryValue();  // the key exists, the value does not
    ~HostDirectoryValue();
    HostDirectoryValue(const HostDirectoryValue&) = delete;
    HostDirectoryValue& operator=(const HostDirectoryValue&) = delete;
};
void DeleteHostKey();

// A random block, mostly plausible, so that the paths past the first checks
// run: small sizes and types, slots around the table's end, bitmap names that
// exist, are missing or try to leave the theme folder.
void PlausibleBlock(testsupport::GuardedBlock& block, std::mt19937& random);

// Sets a 31-byte name field: the text, NUL-padded when shorter.
void SetName(char (&field)[slider::kNameFieldSize], const std::string& name);

// A borderless desk window covering the top-left of the screen with object
// windows as its children; client and screen coordinates coincide.
class Desk {
public:
    Desk();
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    HWND handle() const { return desk_; }
    // A child window whose top-left corner is at screen (x, y).
    HWND addObjectWindow(int x, int y, int width, int height);
    uint32_t word(HWND window) const;

private:
    HWND desk_ = nullptr;
    std::vector<HWND> children_;
};

// Real input, each followed by a short pump so the thread's hooks run.
void MoveCursor(int x, int y);
void PressLeft();
void ReleaseLeft();

}  // namespace slidertest
