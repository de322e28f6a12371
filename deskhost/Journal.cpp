/*
 * Sends each message to the places that need it: standard output or error through WriteStandard,
 * the optional log through logLine, and the list of reports kept in memory. Without an open log,
 * logLine does nothing, so callers need not check whether one was requested.
 */
#include "deskhost/Journal.h"

#include <windows.h>

namespace deskhost {

void WriteStandard(bool error, const std::string& line) {
    HANDLE handle = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    // A process without a console may have no standard handles; the line is then dropped silently.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

Journal::Journal() : startTick_(GetTickCount()) {}

Journal::~Journal() {
    if (log_) std::fclose(log_);
}

bool Journal::openLog(const std::string& path) {
    if (log_) std::fclose(log_);
    log_ = std::fopen(path.c_str(), "w");
    return log_ != nullptr;
}

// Each line starts with the milliseconds since the journal was constructed. The subtraction is
// unsigned, so it survives the tick counter's wrap: a start at 0xFFFFFFF0 and a current tick of
// 0x10 give 32.
void Journal::logLine(const std::string& text) {
    if (!log_) return;
    // Flushed line by line, so the log tells the story even after a crash.
    std::fprintf(log_, "%lu %s\n", GetTickCount() - startTick_, text.c_str());
    std::fflush(log_);
}

void Journal::report(const std::string& problem) {
    reports_.push_back(problem);
    WriteStandard(true, "deskhost: " + problem);
    logLine("report " + problem);
}

void Journal::call(const char* entry, const std::string& object, int32_t result, const char* reason) {
    // Leaves early so that no text is built for each call when nothing is logged.
    if (!log_) return;
    std::string text = std::string(entry) + " " + object + " -> " + std::to_string(result);
    if (reason) text += std::string(" (") + reason + ")";
    logLine(text);
}

void Journal::notification(const std::string& object, uint32_t code, const std::string& meaning) {
    const std::string text = "notify " + object + " " + std::to_string(code) + " " + meaning;
    logLine(text);
    if (echoNotifications_)
        WriteStandard(false,
                      "notification: " + object + " " + std::to_string(code) + " (" + meaning + ")");
}

void Journal::note(const std::string& text) { logLine(text); }

void Journal::say(const std::string& text) { WriteStandard(false, text); }

}  // namespace deskhost
