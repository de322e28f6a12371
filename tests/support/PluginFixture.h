// A fresh plug-in for every test: loaded in SetUp, unloaded in TearDown, with
// a "TSmain" window recording what it posts. A plug-in's own fixture adds
// what its plug-in needs around these (before the load, after the unload).
#pragma once

#include "tests/support/HostWindow.h"
#include "tests/support/PluginLibrary.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class PluginFixture : public ::testing::Test {
protected:
    // `name`: the DLL's name without ".dll", as PluginLibrary takes it.
    explicit PluginFixture(const char* name) : name_(name) {}

    void SetUp() override {
        mainWindow = std::make_unique<HostWindow>();
        load();
    }
    void TearDown() override {
        plugin.reset();
        mainWindow.reset();
    }
    // Loads the plug-in afresh, the one before it unloaded once the new one is in.
    void load() {
        plugin = std::make_unique<PluginLibrary>(name_);
        ASSERT_TRUE(plugin->loaded()) << name_ << ".dll from " << PluginDirectory();
    }

    std::unique_ptr<HostWindow> mainWindow;
    std::unique_ptr<PluginLibrary> plugin;

private:
    const char* name_;
};

}  // namespace testsupport
