// A counter library put in front of Meterra through the DLL's GetProcAddress:
// every entry point it asks for by name comes from one table of fakes, which
// record what they are asked and answer as the library is set. An entry
// point the library is set without is not handed out.
#pragma once

#include <windows.h>
#include <pdh.h>

#include <map>
#include <string>
#include <vector>

namespace metertest {

// What the library is like, and what it was asked since it was installed.
struct CounterLibraryState {
    // PdhAddCounterA takes these paths; each counter then reads its value.
    std::map<std::string, LONG> localPaths;
    bool hasAddEnglishCounter = false;
    // PdhAddEnglishCounterA, where the library has it, takes these.
    std::map<std::string, LONG> englishPaths;
    bool hasLookUpByIndex = false;
    // The names PdhLookupPerfNameByIndexA gives; any other index is unknown.
    std::map<DWORD, std::string> names;

    // The adds and look-ups, in order, as the functions below write them.
    std::vector<std::string> calls;
    std::vector<std::string> entryPointsAsked;
    int queriesOpened = 0;
    int queriesClosed = 0;
};

// The English path of the processor's total load.
constexpr char kEnglishProcessorTime[] = "\\Processor(_Total)\\% Processor Time";

inline std::string AddCall(const std::string& path) { return "PdhAddCounterA " + path; }
inline std::string EnglishAddCall(const std::string& path) { return "PdhAddEnglishCounterA " + path; }
inline std::string LookUpCall(DWORD index) {
    return "PdhLookupPerfNameByIndexA " + std::to_string(index);
}

// Patches the module's GetProcAddress while it lives; one at a time.
class FakeCounterLibrary {
public:
    FakeCounterLibrary(HMODULE module, const CounterLibraryState& state);
    ~FakeCounterLibrary();
    FakeCounterLibrary(const FakeCounterLibrary&) = delete;
    FakeCounterLibrary& operator=(const FakeCounterLibrary&) = delete;

    bool installed() const { return realGetProcAddress_ != nullptr; }
    const CounterLibraryState& state() const;

private:
    HMODULE module_;
    void* realGetProcAddress_;
};

}  // namespace metertest
