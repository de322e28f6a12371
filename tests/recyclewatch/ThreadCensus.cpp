#include "tests/recyclewatch/ThreadCensus.h"

#include <tlhelp32.h>

namespace trashtest {

std::set<DWORD> ThreadsOfThisProcess() {
    std::set<DWORD> threads;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return threads;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return threads;
}

HANDLE OpenNewThread(const std::set<DWORD>& before) {
    DWORD found = 0;
    int count = 0;
    for (DWORD id : ThreadsOfThisProcess())
        if (!before.count(id)) {
            found = id;
            ++count;
        }
    return count == 1 ? OpenThread(THREAD_QUERY_INFORMATION | SYNCHRONIZE, FALSE, found) : nullptr;
}

}  // namespace trashtest
