// Points the shell's default action for one address scheme at this test
// program for the recorder's lifetime, so that "opening a web page" runs
// `PROGRAM --record-url ADDRESS FILE` instead of a browser.
#pragma once

#include <string>

namespace metertest {

class UrlRecorder {
public:
    explicit UrlRecorder(const std::string& scheme);
    ~UrlRecorder();
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    bool installed() const { return installed_; }
    // The address the shell handed over, or empty.
    std::string recorded() const;

    // In main(), before the tests: does the recording when started for it.
    static bool RecordIfAsked(int argc, char** argv);

private:
    std::string commandKey_;
    std::string previousCommand_;
    bool hadCommand_ = false;
    bool installed_ = false;
    std::string file_;
};

}  // namespace metertest
