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

// HKCU\Software\Halvane\Tesselon, value "Directory": set (bytes as given and
// a NUL, so a NUL inside is stored) or removed; the key is deleted again at
// the end.
class HostDirectoryValue {
public:
    explicit HostDirectoryValue(const std::string& bytes, DWORD type = REG_SZ);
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

// A borderless desk window covering the screen with object windows as its
// children; client and screen coordinates coincide. Its windows note the
// mouse messages they receive, which is how the input below knows that the
// thread's mouse hooks have seen it: a hook runs as its thread takes the
// message, before the window gets it.
class Desk {
public:
    Desk();
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    HWND handle() const { return desk_; }
    // A child window whose top-left corner is at screen (x, y).
    HWND addObjectWindow(int x, int y, int width, int height);

private:
    HWND desk_ = nullptr;
    std::vector<HWND> children_;
};

// Real input, each then dispatched until a desk window of this thread has
// received it (a wait that runs out fails the test). A move to where the
// cursor already is makes no message and waits for none.
void MoveCursor(int x, int y);
void PressLeft();
void ReleaseLeft();
// The message the last left press reached a desk window as:
// WM_LBUTTONDOWN, or WM_LBUTTONDBLCLK as the second press of a double-click.
UINT LastLeftPress();

// Sets the system's double-click time for the object's life, then the one before.
class DoubleClickTime {
public:
    explicit DoubleClickTime(UINT milliseconds);
    ~DoubleClickTime();
    DoubleClickTime(const DoubleClickTime&) = delete;
    DoubleClickTime& operator=(const DoubleClickTime&) = delete;

private:
    UINT previous_;
};

// The random runs' input (fuzz and soak): unsynchronised on purpose, so the
// hook meets input in whatever order the queue holds.
void SendLeftButton(bool down);

}  // namespace slidertest
