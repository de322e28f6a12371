// Where the host says what happens: problems as one clear line on stderr,
// and, with --log, every entry-point call and notification one a line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace deskhost {

class Journal {
public:
    Journal();
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Opens (truncates) the call log; false when it cannot be written.
    bool openLog(const std::string& path);
    // Notifications are also printed on stdout (the headless demo shows them).
    void echoNotifications(bool on) { echoNotifications_ = on; }

    // A problem the user should see: stderr and the log, never a dialog,
    // so a headless run cannot hang on it.
    void report(const std::string& problem);
    // An entry-point call: "TSDrawMsg Meterra#1 -> 1 (redraw request)".
    void call(const char* entry, const std::string& object, int32_t result,
              const char* reason = nullptr);
    void notification(const std::string& object, uint32_t code, const std::string& meaning);
    // Anything else worth a log line (a redraw request for an unknown object).
    void note(const std::string& text);
    // A line for the person at the terminal.
    void say(const std::string& text);

    const std::vector<std::string>& reports() const { return reports_; }

private:
    void logLine(const std::string& text);

    std::FILE* log_ = nullptr;
    unsigned long startTick_;
    bool echoNotifications_ = false;
    std::vector<std::string> reports_;
};

// Writes to the process's standard output or error, if it has one.
void WriteStandard(bool error, const std::string& line);

}  // namespace deskhost
