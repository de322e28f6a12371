// A fresh Meterra for every test: loaded in SetUp, unloaded in TearDown, with
// a "TSmain" window recording what it posts.
#pragma once

#include "meter/MeterSettings.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/ObjectRecord.h"
#include "tests/support/PluginFixture.h"

namespace metertest {

class MeterFixture : public testsupport::PluginFixture {
protected:
    MeterFixture() : PluginFixture("Meterra") {}

    meter::MeterSettings defaults() {
        // Zeroed first, because the plug-in leaves the slot word as it finds it.
        meter::MeterSettings settings{};
        meterra->defaults(nullptr, &settings);
        return settings;
    }
    meter::MeterSettings settingsFor(int32_t monitor, int32_t style, int32_t width = 60,
                                     int32_t height = 60) {
        meter::MeterSettings settings = defaults();
        settings.monitor = monitor;
        settings.style = style;
        settings.width = width;
        settings.height = height;
        return settings;
    }

    std::unique_ptr<testsupport::PluginLibrary>& meterra = plugin;
};

}  // namespace metertest
