// File-system helpers for suites that make files and folders of their own.
#pragma once

#include <string>

namespace testsupport {

// Removes a folder with everything below it; a missing folder is no error.
void RemoveTree(const std::string& folder);

// The whole file, or nothing when it cannot be opened.
std::string ReadFileBytes(const std::string& path);
// Replaces the file with these bytes; fails the current test when it cannot.
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testsupport
