// Process-level helpers for suites that need a particular Windows setting
// before they start.
#pragma once

namespace testsupport {

// Makes Wine report the 9x family to this program: when the process does not
// already see platform 1, it records the per-program setting, runs itself
// again and returns the child's exit code through *exitCode (and true).
// Returns false in the process that already runs as 9x.
bool RelaunchAsWin9x(int* exitCode);

}  // namespace testsupport
