#include "bench/Report.h"

#include "common/ExportedFunction.h"
#include "common/Raii.h"

#include <windows.h>

#include <cstdio>

namespace bench {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Duration(double seconds) {
    const double us = seconds * 1e6;
    if (us >= 10000) return Milli(seconds);
    return Fixed(us, us < 10 ? 2 : us < 100 ? 1 : 0) + " us";
}

std::string Milli(double seconds) {
    const double ms = seconds * 1e3;
    return Fixed(ms, ms < 10 ? 2 : ms < 100 ? 1 : 0) + " ms";
}

// Rounding is for display only. The meter figures judge the raw value, so 1.304 against a limit of
// 1.3 prints as 1.30 and still counts as missed.
std::string Ratio(double ratio) { return Fixed(ratio, 2); }

std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

void Report::add(Row row) {
    std::printf("  %-58s %14s  vs %-34s ratio %-6s %s\n", row.figure.c_str(), row.candidate.c_str(),
                row.baseline.c_str(), row.ratio.c_str(), row.verdict.c_str());
    std::fflush(stdout);
    rows_.push_back(std::move(row));
}

void Report::note(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Report::table() const {
    std::string out =
        "| Figure | Candidate | Baseline | Ratio | Target | Verdict |\n"
        "|---|---|---|---|---|---|\n";
    for (const Row& row : rows_) {
        out += "| " + row.figure + " | " + row.candidate + " | " + row.baseline + " | " + row.ratio +
               " | " + row.target + " | " + row.verdict + " |\n";
    }
    return out;
}

std::vector<std::string> Report::missed() const {
    std::vector<std::string> figures;
    // Matches the exact text that Verdict(false) returns, so the two must change together. Rows
    // with "-" or a reason as their verdict are left out.
    for (const Row& row : rows_)
        if (row.verdict == "MISSED") figures.push_back(row.figure);
    return figures;
}

namespace {

std::string ReadProcessorName() {
    char name[256] = "";
    // One byte is held back, so the zero-filled buffer stays terminated even if the registry
    // string comes without its null.
    DWORD size = sizeof name - 1;
    common::UniqueHKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0,
                      KEY_READ, key.put()) == ERROR_SUCCESS)
        RegQueryValueExA(key.get(), "ProcessorNameString", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(name), &size);
    std::string text(name);
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "unknown processor" : text.substr(first);
}

std::string WineDescription() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    using VersionFn = const char*(CDECL*)();
    using HostFn = void(CDECL*)(const char** sysname, const char** release);
    const auto version = common::ExportedFunction<VersionFn>(ntdll, "wine_get_version");
    const auto host = common::ExportedFunction<HostFn>(ntdll, "wine_get_host_version");
    if (!version) return "Windows";
    std::string text = std::string("Wine ") + version() + " (64-bit)";
    if (host) {
        const char* sysname = nullptr;
        const char* release = nullptr;
        host(&sysname, &release);
        if (sysname && release) text += std::string(" on ") + sysname + " " + release;
    }
    return text;
}

}  // namespace

std::string Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute);
    return text;
}

std::string MachineDescription() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    // Bytes to GiB; the text below rounds to a whole number, so 15.6 prints as 16.
    const double gib = static_cast<double>(memory.ullTotalPhys) / (1024.0 * 1024.0 * 1024.0);
    return ReadProcessorName() + ", " + std::to_string(system.dwNumberOfProcessors) + " cores, " +
           Fixed(gib, 0) + " GiB; " + WineDescription();
}

}  // namespace bench
