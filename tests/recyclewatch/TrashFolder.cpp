/*
 * Edits the trash directly as files, without going through the shell. An item is a pair: its
 * content under files and a .trashinfo record of the same name under info. The constructor derives
 * both folders from XDG_DATA_HOME; if that fails they stay empty, and then add fails the test,
 * count gives 0 and clear does nothing.
 */
#include "tests/recyclewatch/TrashFolder.h"

#include "common/Raii.h"
#include "tests/support/Files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace trashwatchtest {

namespace {

// "/tmp/ts-xdg.x" -> "Z:\tmp\ts-xdg.x\Trash\": Wine maps the Unix root to Z:.
std::string TrashFromEnvironment() {
    char unix[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("XDG_DATA_HOME", unix, MAX_PATH);
    // A length of MAX_PATH or more means the value did not fit the buffer. That, an unset variable
    // and a path that is not absolute all give an empty result.
    if (length == 0 || length >= MAX_PATH || unix[0] != '/') return {};
    std::string path = std::string("Z:") + unix + "/Trash/";
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    common::UniqueFind search(FindFirstFileA((folder + "*").c_str(), &data));
    if (!search) return names;
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search.get(), &data));
    return names;
}

}  // namespace

TrashFolder::TrashFolder() {
    const std::string trash = TrashFromEnvironment();
    if (trash.empty()) {
        ADD_FAILURE() << "XDG_DATA_HOME names no sandbox; run the suite through tools/wine-run";
        return;
    }
    files_ = trash + "files\\";
    info_ = trash + "info\\";
    // The parent comes first, since CreateDirectoryA makes one level at a time. Folders that exist
    // already are kept.
    CreateDirectoryA(trash.c_str(), nullptr);
    CreateDirectoryA(files_.c_str(), nullptr);
    CreateDirectoryA(info_.c_str(), nullptr);
}

void TrashFolder::add(const std::string& name, uint32_t size) {
    ASSERT_TRUE(available());
    testsupport::WriteFileBytes(files_ + name, std::string(size, 'x'));
    testsupport::WriteFileBytes(info_ + name + ".trashinfo", "[Trash Info]\nPath=/home/user/" + name +
                                                                 "\nDeletionDate=2026-12-16T10:00:00\n");
}

void TrashFolder::addMany(int count, const std::string& prefix) {
    // Numbers start at 0: three items are item0 to item2, and a second call with the same prefix
    // uses the same names again.
    for (int i = 0; i < count; ++i) add(prefix + std::to_string(i));
}

int TrashFolder::count() const { return available() ? static_cast<int>(NamesIn(files_).size()) : 0; }

void TrashFolder::clear() {
    if (!available()) return;
    // NamesIn finishes its search before the first deletion, so removing files cannot disturb the
    // listing.
    for (const auto& name : NamesIn(files_)) DeleteFileA((files_ + name).c_str());
    for (const auto& name : NamesIn(info_)) DeleteFileA((info_ + name).c_str());
}

}  // namespace trashwatchtest
