/*
 * Deletes folder trees and reads or writes whole files through the ANSI Win32 calls. Handles sit
 * in scoped owners, so an early return closes them too, and the functions share no state.
 */
#include "tests/support/Files.h"

#include "common/Raii.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace testsupport {

void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    {
        // The inner block closes the search before the folder goes: an open search handle would
        // keep RemoveDirectoryA from removing it.
        common::UniqueFind search(FindFirstFileA((folder + "\\*").c_str(), &found));
        if (search) {
            do {
                const std::string name = found.cFileName;
                // Following "." would recurse without end, and ".." would climb out into the
                // parent.
                if (name == "." || name == "..") continue;
                const std::string full = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else
                    DeleteFileA(full.c_str());
            } while (FindNextFileA(search.get(), &found));
        }
    }
    RemoveDirectoryA(folder.c_str());
}

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    common::UniqueFile file(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return bytes;
    char buffer[4096];
    DWORD read = 0;
    // A successful read of 0 bytes is the end: a 5000-byte file takes reads of 4096, 904 and 0.
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    common::UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // A failed assertion returns from this function only; the caller runs on.
    ASSERT_TRUE(file) << path;
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace testsupport
