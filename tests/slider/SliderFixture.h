// A fresh Sliderra for every test: a theme folder named by the registry
// before the library loads, a "TSmain" window recording what it posts.
#pragma once

#include "slider/SliderSettings.h"
#include "tests/slider/SliderTestSupport.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/ObjectRecord.h"
#include "tests/support/PluginFixture.h"

#include <memory>

namespace slidertest {

class SliderFixture : public testsupport::PluginFixture {
protected:
    SliderFixture() : PluginFixture("Sliderra") {}

    void SetUp() override {
        theme = std::make_unique<slidertest::ThemeFolder>();
        directory = std::make_unique<slidertest::HostDirectoryValue>(theme->root());
        PluginFixture::SetUp();
    }
    void TearDown() override {
        PluginFixture::TearDown();
        directory.reset();
        theme.reset();
    }

    // Defaults, then a given shape, in plain colours without bitmaps.
    slider::SliderSettings shaped(uint8_t type, uint16_t width, uint16_t height, uint16_t extent) {
        // Zeroed first, because TSDefaults leaves most of the block unwritten.
        slider::SliderSettings settings{};
        sliderra->defaults(nullptr, &settings);
        settings.sliderType = type;
        settings.width = width;
        settings.height = height;
        settings.thumbExtent = extent;
        settings.backColor = RGB(10, 20, 30);
        settings.thumbColor = RGB(200, 100, 0);
        slidertest::SetName(settings.thumbBitmap, slider::kNoBitmap);
        slidertest::SetName(settings.backBitmap, slider::kNoBitmap);
        return settings;
    }

    std::unique_ptr<slidertest::ThemeFolder> theme;
    std::unique_ptr<slidertest::HostDirectoryValue> directory;
    std::unique_ptr<testsupport::PluginLibrary>& sliderra = plugin;
};

}  // namespace slidertest
