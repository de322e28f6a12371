// File-system helpers for suites that make folders of their own.
#pragma once

#include <string>

namespace testsupport {

// Removes a folder with everything below it; a missing folder is no error.
void RemoveTree(const std::string& folder);

}  // namespace testsupport
