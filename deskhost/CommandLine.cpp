/*
 * Turns the argument list into Options, pairing each value option with the argument after it and
 * stopping at the first problem, which it words for the user. It also supplies the usage text and
 * the default desktop path. Options may be partly filled when parsing fails, so use them only
 * after a true result.
 */
#include "deskhost/CommandLine.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>

namespace deskhost {

const char kUsage[] =
    "usage: deskhost [--desktop FILE] [--plugins DIR] [--log FILE]\n"
    "                [--snapshot FILE.png [--after SECONDS]]\n"
    "  --desktop FILE      the desktop file (default: deskhost\\desktop.ini in the\n"
    "                      user's application data); written back on exit\n"
    "  --plugins DIR       where the plug-in DLLs are (default: deskhost.exe's folder)\n"
    "  --log FILE          log every entry-point call and notification, one a line\n"
    "  --snapshot FILE.png render every object into one PNG after --after seconds\n"
    "                      (default 5), then exit\n";

namespace {

bool ParseSeconds(const std::string& text, double& seconds) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "5s" fails at the s. The negated comparison also refuses
    // NaN, which a plain value < 0.0 would let through; infinity exceeds the limit.
    if (end != text.c_str() + text.size() || !(value >= 0.0) || value > kMaxSnapshotDelay) return false;
    seconds = value;
    return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, Options& options,
                      std::string& problem) {
    bool afterGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h" || option == "/?") {
            options.help = true;
            continue;
        }
        std::string* target = option == "--desktop"    ? &options.desktopPath
                              : option == "--plugins"  ? &options.pluginDirectory
                              : option == "--log"      ? &options.logPath
                              : option == "--snapshot" ? &options.snapshotPath
                                                       : nullptr;
        const bool isAfter = option == "--after";
        if (!target && !isAfter) {
            problem = "unknown option \"" + option + "\"";
            return false;
        }
        // An empty value is refused because an empty path in Options means the option was not
        // given. The next argument is taken as it stands, so "--log --help" names a log file
        // "--help".
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            problem = option + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (isAfter) {
            if (!ParseSeconds(value, options.snapshotAfter)) {
                problem = "--after takes seconds from 0 to " +
                          std::to_string(static_cast<int>(kMaxSnapshotDelay)) + ", not \"" + value +
                          "\"";
                return false;
            }
            afterGiven = true;
        } else {
            *target = value;
        }
    }
    // Checked after the loop so that --after may come before or after --snapshot.
    if (afterGiven && options.snapshotPath.empty()) {
        problem = "--after goes with --snapshot";
        return false;
    }
    return true;
}

std::string DefaultDesktopPath() {
    char folder[MAX_PATH] = "";
    // Without an application data folder, the file name alone is used, relative to the current
    // directory.
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return "desktop.ini";
    return std::string(folder) + "\\deskhost\\desktop.ini";
}

}  // namespace deskhost
