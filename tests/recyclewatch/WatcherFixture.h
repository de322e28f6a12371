// A fresh Trashwatch for every test, a "TSmain" window recording what it
// posts, and the sandboxed trash emptied before and after.
#pragma once

#include "recyclewatch/Notifications.h"
#include "recyclewatch/RecycleWatchSettings.h"
#include "tests/recyclewatch/TrashFolder.h"
#include "tests/support/Deadline.h"
#include "tests/support/ObjectRecord.h"
#include "tests/support/PluginFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace trashwatchtest {

using recyclewatch::RecycleWatchSettings;
using Posts = std::vector<testsupport::PostedMessage>;

// Posted by the test itself after a call returns: what the watcher posts
// afterwards lands behind it in the window's queue.
constexpr UINT kMark = WM_APP + 0x77;

inline testsupport::PostedMessage NotificationPost(uint32_t code, int32_t id) {
    return {host::kObjectNotification, static_cast<WPARAM>(code), static_cast<LPARAM>(id)};
}

class WatcherFixture : public testsupport::PluginFixture {
protected:
    WatcherFixture() : PluginFixture("Trashwatch") {}

    void SetUp() override {
        ASSERT_TRUE(trash.available());
        trash.clear();
        PluginFixture::SetUp();
    }
    void TearDown() override {
        PluginFixture::TearDown();
        trash.clear();
    }

    static RecycleWatchSettings settingsWith(uint32_t checkInterval, uint32_t notifyCritical = 0,
                                             uint32_t criticalLimit = 0) {
        RecycleWatchSettings settings{};
        settings.checkInterval = checkInterval;
        settings.refreshInterval = 16;
        settings.notifyCritical = notifyCritical;
        settings.criticalLimit = criticalLimit;
        return settings;
    }
    int32_t watch(int32_t id, RecycleWatchSettings& settings) {
        host::HostObject object = testsupport::ObjectRecord(id);
        return trashwatch->init(&object, &settings);
    }
    int32_t unwatch(int32_t id) {
        host::HostObject object = testsupport::ObjectRecord(id);
        return trashwatch->uninit(&object, nullptr);
    }

    void mark() { PostMessageA(mainWindow->handle(), kMark, 0, 0); }
    // The notifications recorded after the last mark.
    Posts sinceMark() const {
        Posts found;
        for (const auto& m : mainWindow->messages()) {
            if (m.message == kMark)
                found.clear();
            else if (m.message == host::kObjectNotification)
                found.push_back(m);
        }
        return found;
    }
    // Pumps until n notifications came after the mark; returns the first n (or all there are).
    Posts waitSinceMark(size_t n) {
        const std::string what = std::to_string(n) + " notifications after the mark";
        testsupport::WaitFor(what.c_str(), [&] { return sinceMark().size() >= n; });
        Posts found = sinceMark();
        if (found.size() > n) found.resize(n);
        return found;
    }

    TrashFolder trash;
    std::unique_ptr<testsupport::PluginLibrary>& trashwatch = plugin;
};

}  // namespace trashwatchtest
