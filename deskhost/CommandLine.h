// deskhost's options.
#pragma once

#include <string>
#include <vector>

namespace deskhost {

struct Options {
    std::string pluginDirectory;  // empty: the program's own folder
    std::string desktopPath;      // empty: deskhost\desktop.ini in the user's application data
    std::string snapshotPath;     // empty: run until the user quits
    double snapshotAfter = 5.0;   // seconds
    std::string logPath;
    bool help = false;
};

constexpr double kMaxSnapshotDelay = 3600.0;

// False with the reason in `problem` for an unknown option or a bad value.
bool ParseCommandLine(const std::vector<std::string>& arguments, Options& options, std::string& problem);

extern const char kUsage[];

std::string DefaultDesktopPath();

}  // namespace deskhost
