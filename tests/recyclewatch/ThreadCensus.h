// The threads of this process, so a test can find the one a library started
// and see how it ended.
#pragma once

#include <windows.h>

#include <set>

namespace trashwatchtest {

std::set<DWORD> ThreadsOfThisProcess();

// The one thread that appeared since `before`, opened for querying; null
// when there is not exactly one.
HANDLE OpenNewThread(const std::set<DWORD>& before);

}  // namespace trashwatchtest
