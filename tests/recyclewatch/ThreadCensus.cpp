/*
 * Lists this process's threads from a system snapshot and picks out the one missing from an
 * earlier list. A caller takes the list, lets the library start its thread, then passes the list
 * to OpenNewThread and owns the handle it returns.
 */
#include "tests/recyclewatch/ThreadCensus.h"

#include "common/Raii.h"

#include <tlhelp32.h>

namespace trashwatchtest {

std::set<DWORD> ThreadsOfThisProcess() {
    std::set<DWORD> threads;
    // A snapshot that failed is INVALID_HANDLE_VALUE, closed like a file.
    const common::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return threads;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    // A thread snapshot covers the whole system whatever process id is given, hence the owner
    // check.
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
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

}  // namespace trashwatchtest
