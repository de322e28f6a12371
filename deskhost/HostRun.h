// One run of the host: the desktop read, the desk opened, the message loop,
// and the desktop written back when it ends.
#pragma once

#include "deskhost/CommandLine.h"
#include "deskhost/Desk.h"
#include "deskhost/DesktopFile.h"
#include "deskhost/Journal.h"
#include "deskhost/Plugin.h"

#include <memory>

namespace deskhost {

class HostRun {
public:
    HostRun(const Options& options, Journal& journal);
    ~HostRun();
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    // Reads the desktop and starts its objects; false (reported) when the
    // host cannot run at all.
    bool start();
    // Runs the message loop until the user quits or the snapshot is taken;
    // the process's exit code.
    int run();
    // Ends every object and writes the desktop back, unless it could not be
    // read: a file we did not understand is never replaced.
    bool finish();

    Desk& desk() { return *desk_; }
    const std::string& desktopPath() const { return desktopPath_; }

private:
    Options options_;
    Journal& journal_;
    std::string desktopPath_;
    std::unique_ptr<PluginShelf> plugins_;
    std::unique_ptr<Desk> desk_;
    DesktopContents contents_;
    bool writeBack_ = true;
    bool finished_ = false;
};

}  // namespace deskhost
