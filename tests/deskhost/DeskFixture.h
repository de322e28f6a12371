// Runs the host in-process over the recording plug-ins: a private folder for
// the desktop file, the fakes pinned in memory so that their records outlive
// a run's unload, and helpers to read those records.
#pragma once

#include "deskhost/Journal.h"
#include "common/Raii.h"
#include "deskhost/HostRun.h"
#include "tests/deskhost/FakePlugin.h"
#include "tests/support/Files.h"
#include "tests/support/Deadline.h"
#include "tests/support/HostWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace deskhosttest {

// The folder of the test program, where the fakes are built.
std::string TestDirectory();
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
// Dispatches what is queued now, and only that: everything posted before
// the call has been handled on return.
using testsupport::PumpQueued;

class FakeLibrary {
public:
    explicit FakeLibrary(const std::string& name);

    bool loaded() const { return static_cast<bool>(module_); }
    std::vector<fake::Call> calls() const;
    std::vector<fake::Call> callsOf(int32_t id) const;
    void reset() const { reset_(); }
    void setInitResult(int32_t result) const { setInitResult_(result); }

private:
    common::UniqueModule module_;
    FakeCallCountFn count_ = nullptr;
    FakeCallAtFn at_ = nullptr;
    FakeResetFn reset_ = nullptr;
    FakeSetInitResultFn setInitResult_ = nullptr;
};

class DeskFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string desktopPath() const { return folder + "\\desktop.ini"; }
    void writeDesktop(const std::string& text) const { WriteFileBytes(desktopPath(), text); }
    std::string readDesktop() const { return ReadFileBytes(desktopPath()); }

    // Starts the host over the desktop file; plug-ins from the test folder
    // unless another folder is given.
    deskhost::HostRun& start(const std::string& pluginDirectory = "");
    void finish();
    deskhost::Desk& desk() { return hostRun->desk(); }
    deskhost::DeskObject& object(int32_t id);
    // Waits until the desk is at rest: what was posted to it handled and
    // every object window painted.
    void settle();
    const std::vector<std::string>& reports() const { return journal->reports(); }

    std::string folder;
    std::unique_ptr<FakeLibrary> drawn, tile, odd;
    std::unique_ptr<deskhost::Journal> journal;
    std::unique_ptr<deskhost::HostRun> hostRun;
};

// A desktop file section, as a user or an earlier run would write it.
std::string Section(const std::string& name, const std::string& plugin, int x, int y,
                    const std::string& extra = "");

}  // namespace deskhosttest
