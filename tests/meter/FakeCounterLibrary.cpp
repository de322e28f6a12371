#include "tests/meter/FakeCounterLibrary.h"

#include "tests/support/ImportTable.h"

#include <pdhmsg.h>

#include <cstring>
#include <deque>

namespace metertest {

namespace {

CounterLibraryState library;
FARPROC(WINAPI* realGetProcAddress)(HMODULE, LPCSTR) = nullptr;

// One value per counter handed out; the handle is the value's address.
std::deque<LONG> counterValues;
int queryHandle;

PDH_STATUS add(const std::map<std::string, LONG>& paths, PDH_HQUERY query, LPCSTR path,
               PDH_HCOUNTER* counter) {
    const auto known = paths.find(path);
    if (query != &queryHandle || known == paths.end()) return PDH_CSTATUS_NO_OBJECT;
    counterValues.push_back(known->second);
    *counter = &counterValues.back();
    return ERROR_SUCCESS;
}

PDH_STATUS WINAPI FakeOpenQuery(LPCSTR, DWORD_PTR, PDH_HQUERY* query) {
    ++library.queriesOpened;
    *query = &queryHandle;
    return ERROR_SUCCESS;
}

PDH_STATUS WINAPI FakeCloseQuery(PDH_HQUERY query) {
    if (query != &queryHandle) return PDH_INVALID_HANDLE;
    ++library.queriesClosed;
    return ERROR_SUCCESS;
}

PDH_STATUS WINAPI FakeAddCounter(PDH_HQUERY query, LPCSTR path, DWORD_PTR, PDH_HCOUNTER* counter) {
    library.calls.push_back(AddCall(path));
    return add(library.localPaths, query, path, counter);
}

PDH_STATUS WINAPI FakeAddEnglishCounter(PDH_HQUERY query, LPCSTR path, DWORD_PTR,
                                        PDH_HCOUNTER* counter) {
    library.calls.push_back(EnglishAddCall(path));
    return add(library.englishPaths, query, path, counter);
}

PDH_STATUS WINAPI FakeLookUpByIndex(LPCSTR machine, DWORD index, LPSTR name, LPDWORD size) {
    library.calls.push_back(LookUpCall(index));
    const auto known = library.names.find(index);
    if (machine || known == library.names.end()) return PDH_INVALID_ARGUMENT;
    const DWORD needed = static_cast<DWORD>(known->second.size() + 1);
    if (*size < needed) {
        *size = needed;
        return PDH_MORE_DATA;
    }
    std::memcpy(name, known->second.c_str(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

PDH_STATUS WINAPI FakeCollectQueryData(PDH_HQUERY query) {
    return query == &queryHandle ? ERROR_SUCCESS : PDH_INVALID_HANDLE;
}

PDH_STATUS WINAPI FakeGetFormattedCounterValue(PDH_HCOUNTER counter, DWORD, LPDWORD,
                                               PPDH_FMT_COUNTERVALUE value) {
    for (const LONG& handedOut : counterValues) {
        if (counter != &handedOut) continue;
        value->CStatus = PDH_CSTATUS_VALID_DATA;
        value->longValue = handedOut;
        return ERROR_SUCCESS;
    }
    return PDH_INVALID_HANDLE;
}

struct FakeEntryPoint {
    const char* name;
    FARPROC fake;
    bool CounterLibraryState::*present;  // nullptr: every library has it
};

template <typename Fn>
FARPROC entry(Fn fn) {
    return reinterpret_cast<FARPROC>(fn);
}

const FakeEntryPoint kEntryPoints[] = {
    {"PdhOpenQueryA", entry(&FakeOpenQuery), nullptr},
    {"PdhAddCounterA", entry(&FakeAddCounter), nullptr},
    {"PdhCloseQuery", entry(&FakeCloseQuery), nullptr},
    {"PdhGetFormattedCounterValue", entry(&FakeGetFormattedCounterValue), nullptr},
    {"PdhCollectQueryData", entry(&FakeCollectQueryData), nullptr},
    {"PdhAddEnglishCounterA", entry(&FakeAddEnglishCounter), &CounterLibraryState::hasAddEnglishCounter},
    {"PdhLookupPerfNameByIndexA", entry(&FakeLookUpByIndex), &CounterLibraryState::hasLookUpByIndex},
};

FARPROC WINAPI FakeGetProcAddress(HMODULE module, LPCSTR name) {
    if (IS_INTRESOURCE(name) || std::strncmp(name, "Pdh", 3) != 0)
        return realGetProcAddress(module, name);
    library.entryPointsAsked.push_back(name);
    const FakeEntryPoint* row = testsupport::FindImportWrapper(kEntryPoints, name);
    if (!row || (row->present && !(library.*row->present))) return nullptr;
    return row->fake;
}

}  // namespace

FakeCounterLibrary::FakeCounterLibrary(HMODULE module, const CounterLibraryState& state)
    : module_(module), realGetProcAddress_(nullptr) {
    library = state;
    counterValues.clear();
    realGetProcAddress_ =
        testsupport::PatchImport(module, "GetProcAddress", reinterpret_cast<void*>(&FakeGetProcAddress));
    realGetProcAddress = reinterpret_cast<FARPROC(WINAPI*)(HMODULE, LPCSTR)>(realGetProcAddress_);
}

FakeCounterLibrary::~FakeCounterLibrary() {
    if (realGetProcAddress_) testsupport::PatchImport(module_, "GetProcAddress", realGetProcAddress_);
}

const CounterLibraryState& FakeCounterLibrary::state() const { return library; }

}  // namespace metertest
