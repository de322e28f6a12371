/*
 * Fills a freedesktop trash with numbered dummy items and removes them again in the destructor.
 * The constructor decides once whether the trash may be used; after a refusal fillTo() returns
 * false and the destructor does nothing. Item names follow from the index alone, so count_ is all
 * the cleanup needs to find them. Files are written and deleted through the Linux calls first,
 * with Win32 on drive Z: as the fallback.
 */
#include "bench/SandboxTrash.h"

#include "bench/LinuxCalls.h"
#include "common/Raii.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    common::UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool FolderIsEmpty(const std::string& folder) {
    WIN32_FIND_DATAA found;
    common::UniqueFind search(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (!search) return true;
    bool empty = true;
    do {
        const std::string name = found.cFileName;
        // The search also returns "." and "..", which do not count as content.
        if (name != "." && name != "..") empty = false;
    } while (empty && FindNextFileA(search.get(), &found));
    return empty;
}

std::string ItemName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "bench-item-%05d.dat", index);
    return name;
}

}  // namespace

SandboxTrash::SandboxTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!data || data[0] != '/') {
        refusal_ = "no sandboxed XDG_DATA_HOME (run through tools/wine-run)";
        return;
    }
    unixRoot_ = std::string(data) + "/Trash";
    // With XDG_DATA_HOME=/tmp/x this becomes Z:\tmp\x\Trash once the slashes are turned.
    windowsRoot_ = "Z:" + unixRoot_;
    for (char& c : windowsRoot_)
        if (c == '/') c = '\\';
    // CreateDirectoryA makes only the last level of a path, so Trash has to come before its two
    // subfolders. For a folder that already exists the call just fails and changes nothing.
    CreateDirectoryA(windowsRoot_.c_str(), nullptr);
    CreateDirectoryA((windowsRoot_ + "\\files").c_str(), nullptr);
    CreateDirectoryA((windowsRoot_ + "\\info").c_str(), nullptr);
    if (!FolderIsEmpty(windowsRoot_ + "\\files") || !FolderIsEmpty(windowsRoot_ + "\\info"))
        refusal_ = "the trash under XDG_DATA_HOME is not empty, so it is not a fresh sandbox";
}

SandboxTrash::~SandboxTrash() {
    if (!refusal_.empty()) return;
    for (int i = 0; i < count_; ++i) {
        const std::string name = ItemName(i);
        if (!RemoveLinuxFile(unixRoot_ + "/files/" + name))
            DeleteFileA((windowsRoot_ + "\\files\\" + name).c_str());
        if (!RemoveLinuxFile(unixRoot_ + "/info/" + name + ".trashinfo"))
            DeleteFileA((windowsRoot_ + "\\info\\" + name + ".trashinfo").c_str());
    }
}

bool SandboxTrash::fillTo(int count) {
    if (!refusal_.empty()) return false;
    static const std::string content(100, 'x');
    // Goes on from the items already there: with count_ at 100, fillTo(1000) adds 900, while
    // fillTo(50) adds none and returns true. An item counts only once both its files are written.
    for (; count_ < count; ++count_) {
        const std::string name = ItemName(count_);
        const std::string info =
            "[Trash Info]\nPath=/tmp/bench/" + name + "\nDeletionDate=2024-05-01T12:00:00\n";
        // If either Linux write fails, both files are written through Win32 instead.
        const bool written = (WriteLinuxFile(unixRoot_ + "/files/" + name, content) &&
                              WriteLinuxFile(unixRoot_ + "/info/" + name + ".trashinfo", info)) ||
                             (WriteWholeFile(windowsRoot_ + "\\files\\" + name, content) &&
                              WriteWholeFile(windowsRoot_ + "\\info\\" + name + ".trashinfo", info));
        if (!written) return false;
    }
    return true;
}

}  // namespace bench
