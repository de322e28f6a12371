// deskhost: a small stand-in for Tesselon that runs the plug-ins by the
// contract, keeps their objects on the desktop and in a desktop file.
#include "common/Barrier.h"
#include "common/Raii.h"
#include "deskhost/CommandLine.h"
#include "deskhost/Journal.h"
#include "deskhost/HostRun.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

int Run(const std::vector<std::string>& arguments) {
    using namespace deskhost;
    Options options;
    std::string problem;
    if (!ParseCommandLine(arguments, options, problem)) {
        WriteStandard(true, "deskhost: " + problem);
        WriteStandard(true, kUsage);
        return 2;
    }
    if (options.help) {
        WriteStandard(false, kUsage);
        return 0;
    }
    Journal journal;
    if (!options.logPath.empty() && !journal.openLog(options.logPath))
        journal.report("cannot write the log " + options.logPath + "; running without it");
    journal.echoNotifications(!options.snapshotPath.empty());

    HostRun hostRun(options, journal);
    if (!hostRun.start()) return 1;
    const int exitCode = hostRun.run();
    if (!hostRun.finish()) return 1;
    if (!options.snapshotPath.empty() && exitCode == 0) journal.say("snapshot: " + options.snapshotPath);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // A program of the windows subsystem started from a console prints there.
    if (GetStdHandle(STD_ERROR_HANDLE) == nullptr) AttachConsole(ATTACH_PARENT_PROCESS);
    const common::ComApartment com;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return common::Guarded(3, [&] { return Run(arguments); });
}
