// A slider as a user has it: Tesselon's directory in the registry, a theme
// folder with a background and a thumb bitmap, an object window on screen.
#pragma once

#include "common/Raii.h"
#include "tests/support/PluginLibrary.h"

#include <windows.h>

#include <memory>
#include <string>

namespace bench {

// The theme folder and the registry value naming it; both are removed again.
// Sliderra reads the value when it loads, so this comes first.
class ThemeSetup {
public:
    ThemeSetup();
    ~ThemeSetup();
    ThemeSetup(const ThemeSetup&) = delete;
    ThemeSetup& operator=(const ThemeSetup&) = delete;

    bool ready() const { return ready_; }
    std::string path(const char* name) const;

    static constexpr const char* kBackground = "bench-back.bmp";
    static constexpr const char* kThumb = "bench-thumb.bmp";
    static constexpr int kSliderWidth = 150;
    static constexpr int kSliderHeight = 24;

private:
    std::string root_;
    bool ready_ = false;
};

// A visible window of this thread at the top-left of the screen: the object
// window the hook sees presses and movements on.
class ObjectWindow {
public:
    ObjectWindow(int width, int height);
    ~ObjectWindow();
    ObjectWindow(const ObjectWindow&) = delete;
    ObjectWindow& operator=(const ObjectWindow&) = delete;
    HWND handle() const { return window_.get(); }

private:
    common::UniqueWindow window_;
};

}  // namespace bench
