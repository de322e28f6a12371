#include "meter/MeterSettings.h"
#include "meter/Samplers.h"

#include "common/ExportedFunction.h"
#include "common/Raii.h"

#include <windows.h>
#include <pdh.h>

#include <cstring>
#include <new>

namespace meter {

namespace {

// One ring of samples and one write position per monitor kind, shared by
// every meter of that kind.
int8_t historyRing[MONITOR_KINDS][kRingSize];
int32_t writePosition[MONITOR_KINDS];

constexpr DWORD kCpuUsageBufferSize = 4096;
BYTE cpuUsageBuffer[kCpuUsageBufferSize];

// The records every read overwrites. They outlive the read on purpose: a
// source that fails without writing leaves the last value it gave, so a
// meter keeps showing that value through a passing failure instead of
// dropping to 0. resetHistory zeroes them with the rings.
OSVERSIONINFOA versionInfo;
MEMORYSTATUS memoryStatus;
SYSTEM_POWER_STATUS powerStatus;
PDH_FMT_COUNTERVALUE cpuValue;

bool useCounterLibrary = false;
constexpr char kCounterLibraryName[] = "PDH.DLL";

using PdhOpenQueryFn = PDH_STATUS(WINAPI*)(LPCSTR, DWORD_PTR, PDH_HQUERY*);
using PdhAddCounterFn = PDH_STATUS(WINAPI*)(PDH_HQUERY, LPCSTR, DWORD_PTR, PDH_HCOUNTER*);
using PdhCloseQueryFn = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using PdhGetFormattedCounterValueFn = PDH_STATUS(WINAPI*)(PDH_HCOUNTER, DWORD, LPDWORD,
                                                          PPDH_FMT_COUNTERVALUE);
using PdhCollectQueryDataFn = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using PdhLookupPerfNameByIndexFn = PDH_STATUS(WINAPI*)(LPCSTR, DWORD, LPSTR, LPDWORD);

// PdhAddCounterA reads a counter path in the system's own language, so on an
// NT-family Windows in another language the English path names nothing. The
// same counter is then found by its language-independent indices.
constexpr char kEnglishProcessorTimePath[] = "\\Processor(_Total)\\% Processor Time";
constexpr DWORD kProcessorObjectIndex = 238;
constexpr DWORD kProcessorTimeCounterIndex = 6;
// The instance keeps its name in every language.
constexpr char kTotalInstance[] = "(_Total)\\";
// The library gives no name longer than PDH_MAX_COUNTER_NAME, its terminator
// included, so the path holds any two of them.
char processorObjectName[PDH_MAX_COUNTER_NAME];
char processorTimeCounterName[PDH_MAX_COUNTER_NAME];
char localisedProcessorTimePath[sizeof "\\" + sizeof kTotalInstance + 2 * size_t{PDH_MAX_COUNTER_NAME}];

// Appends text at end, which the caller's buffer has room for; returns the
// new end.
char* append(char* end, const char* text) {
    while (*text) *end++ = *text++;
    *end = '\0';
    return end;
}

// The query goes back through the library it came from, before the library
// itself goes.
struct PdhQueryTraits {
    using Handle = PDH_HQUERY;
    static Handle Invalid() { return nullptr; }
    void close(PDH_HQUERY query) const { closeQuery(query); }
    PdhCloseQueryFn closeQuery = nullptr;
};
using UniquePdhQuery = common::UniqueAnyT<PdhQueryTraits>;

// The counter library's entry points, resolved once per set-up; either all
// five are there or the table is empty and nothing of the library is called.
struct CounterLibrary {
    common::UniqueModule module;
    PdhOpenQueryFn openQuery = nullptr;
    PdhAddCounterFn addCounter = nullptr;
    PdhCloseQueryFn closeQuery = nullptr;
    PdhGetFormattedCounterValueFn getFormattedValue = nullptr;
    PdhCollectQueryDataFn collectQueryData = nullptr;
    UniquePdhQuery query;
    PDH_HCOUNTER counter = nullptr;  // lives and dies with the query

    template <typename Fn>
    bool resolve(Fn& fn, const char* name) {
        fn = common::ExportedFunction<Fn>(module.get(), name);
        return fn != nullptr;
    }

    void load(const char* name) {
        module.reset(counterLibraryCalls.loadLibrary(name));
        if (!module) return;
        bool complete = resolve(openQuery, "PdhOpenQueryA");
        complete = resolve(addCounter, "PdhAddCounterA") && complete;
        complete = resolve(closeQuery, "PdhCloseQuery") && complete;
        complete = resolve(getFormattedValue, "PdhGetFormattedCounterValue") && complete;
        complete = resolve(collectQueryData, "PdhCollectQueryData") && complete;
        if (!complete) {
            unload();
            return;
        }
        PDH_HQUERY opened = nullptr;
        openQuery(nullptr, 0, &opened);
        query = UniquePdhQuery(opened, PdhQueryTraits{closeQuery});
        if (query) addProcessorTime();
    }

    // The English path first, as every English system takes it; then, where
    // the library has it (Vista on), the call that takes English paths on
    // any system; then the path under the system's own names. The extra
    // entry points are asked for only on this road, and a library without
    // them is still usable through the first.
    void addProcessorTime() {
        if (added(addCounter, kEnglishProcessorTimePath)) return;
        PdhAddCounterFn addEnglishCounter = nullptr;
        if (resolve(addEnglishCounter, "PdhAddEnglishCounterA") &&
            added(addEnglishCounter, kEnglishProcessorTimePath))
            return;
        PdhLookupPerfNameByIndexFn lookUpName = nullptr;
        if (!resolve(lookUpName, "PdhLookupPerfNameByIndexA")) return;
        if (!systemName(lookUpName, kProcessorObjectIndex, processorObjectName) ||
            !systemName(lookUpName, kProcessorTimeCounterIndex, processorTimeCounterName))
            return;
        char* end = append(localisedProcessorTimePath, "\\");
        end = append(end, processorObjectName);
        end = append(end, kTotalInstance);
        append(end, processorTimeCounterName);
        added(addCounter, localisedProcessorTimePath);
    }

    bool added(PdhAddCounterFn add, const char* path) {
        counter = nullptr;
        if (add(query.get(), path, 0, &counter) == ERROR_SUCCESS && counter) return true;
        counter = nullptr;
        return false;
    }

    // The name comes from the system: one that fails, is empty or does not
    // end inside the buffer is no name.
    static bool systemName(PdhLookupPerfNameByIndexFn lookUpName, DWORD index,
                           char (&name)[PDH_MAX_COUNTER_NAME]) {
        DWORD size = PDH_MAX_COUNTER_NAME;
        name[0] = '\0';
        if (lookUpName(nullptr, index, name, &size) != ERROR_SUCCESS) return false;
        for (char c : name)
            if (c == '\0') return name[0] != '\0';
        return false;
    }

    void unload() {
        query.reset();
        counter = nullptr;
        openQuery = nullptr;
        addCounter = nullptr;
        closeQuery = nullptr;
        getFormattedValue = nullptr;
        collectQueryData = nullptr;
        module.reset();
    }

    bool ready() const { return query && counter != nullptr; }
};

struct CpuSampler {
    int32_t users = 0;
    CounterLibrary library;
    common::UniqueHKey statDataKey;
    common::UniqueHKey startStatKey;
};

// The sampler lives in raw storage so that no destructor of ours runs inside
// the loader lock at unload: a host that forgot TSUninit leaves one library
// reference behind instead of calling FreeLibrary from DllMain.
alignas(CpuSampler) unsigned char samplerStorage[sizeof(CpuSampler)];
CpuSampler* samplerInstance = nullptr;
// Built on first use, without a local static: its thread-safe guard would
// link the runtime's exception support into a DLL that has no use for it.
// Every caller runs on the host's thread.
CpuSampler& sampler() {
    if (!samplerInstance) samplerInstance = new (samplerStorage) CpuSampler();
    return *samplerInstance;
}

void queryCpuUsage(HKEY key) {
    if (!key) return;
    // The size is in and out; a reply larger than the buffer must not become
    // the size of the next read.
    DWORD size = kCpuUsageBufferSize;
    RegQueryValueExA(key, "KERNEL\\CPUUsage", nullptr, nullptr, cpuUsageBuffer, &size);
}

void setUpCpuSampler(CpuSampler& s) {
    versionInfo.dwOSVersionInfoSize = sizeof versionInfo;
    GetVersionExA(&versionInfo);
    if (versionInfo.dwPlatformId == VER_PLATFORM_WIN32_NT) useCounterLibrary = true;
    if (useCounterLibrary) {
        s.library.load(kCounterLibraryName);
    } else {
        RegOpenKeyA(HKEY_DYN_DATA, "PerfStats\\StatData", s.statDataKey.put());
        RegOpenKeyA(HKEY_DYN_DATA, "PerfStats\\StartStat", s.startStatKey.put());
        // Reading the start statistic switches the counter on; the data is not used.
        queryCpuUsage(s.startStatKey.get());
    }
}

void tearDownCpuSampler(CpuSampler& s) {
    s.library.unload();
    s.startStatKey.reset();
    s.statDataKey.reset();
}

int8_t sampleCpu() {
    CpuSampler& s = sampler();
    if (useCounterLibrary) {
        if (!s.library.ready()) return 0;
        s.library.collectQueryData(s.library.query.get());
        s.library.getFormattedValue(s.library.counter, PDH_FMT_LONG, nullptr, &cpuValue);
        return static_cast<int8_t>(cpuValue.longValue & 0xFF);
    }
    queryCpuUsage(s.statDataKey.get());
    return static_cast<int8_t>(cpuUsageBuffer[0]);
}

}  // namespace

void resetHistory() {
    std::memset(historyRing, 0, sizeof historyRing);
    std::memset(&versionInfo, 0, sizeof versionInfo);
    std::memset(&memoryStatus, 0, sizeof memoryStatus);
    std::memset(&cpuValue, 0, sizeof cpuValue);
    std::memset(&powerStatus, 0, sizeof powerStatus);
}

void acquireCpuSampler() {
    CpuSampler& s = sampler();
    if (s.users++ == 0) setUpCpuSampler(s);
}

void releaseCpuSampler() {
    CpuSampler& s = sampler();
    if (s.users <= 0) return;
    if (--s.users == 0) tearDownCpuSampler(s);
}

int32_t cpuSamplerUsers() { return sampler().users; }

void takeSample(int32_t monitor) {
    int8_t sample = 0;
    switch (monitor) {
    case MONITOR_CPU: sample = sampleCpu(); break;
    case MONITOR_MEMORY:
        memoryStatus.dwLength = sizeof memoryStatus;
        GlobalMemoryStatus(&memoryStatus);
        sample = static_cast<int8_t>(memoryStatus.dwMemoryLoad & 0xFF);
        break;
    case MONITOR_BATTERY:
        GetSystemPowerStatus(&powerStatus);
        sample = static_cast<int8_t>(powerStatus.BatteryLifePercent);
        break;
    default: return;
    }
    historyRing[monitor][writePosition[monitor]] = sample;
}

int8_t ringSlot(int32_t monitor, int32_t slot) { return historyRing[monitor][slot]; }
int32_t ringPosition(int32_t monitor) { return writePosition[monitor]; }
int8_t currentSample(int32_t monitor) { return historyRing[monitor][writePosition[monitor]]; }
void advanceRing(int32_t monitor, int32_t width) {
    writePosition[monitor] = (writePosition[monitor] + 1) % ringWidth(width);
}
void setRingSlot(int32_t monitor, int32_t slot, int8_t sample) { historyRing[monitor][slot] = sample; }
void setRingPosition(int32_t monitor, int32_t position) { writePosition[monitor] = position; }

CounterLibraryCalls systemCounterLibraryCalls() { return CounterLibraryCalls{LoadLibraryA}; }

CounterLibraryCalls counterLibraryCalls = systemCounterLibraryCalls();

bool counterLibraryReady() { return sampler().library.ready(); }
bool usesCounterLibrary() { return useCounterLibrary; }

}  // namespace meter
