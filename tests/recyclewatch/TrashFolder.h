// The sandboxed freedesktop trash that Wine shows as the recycle bin
// ($XDG_DATA_HOME/Trash, private to each test run): tests put items into it
// and count them the way the shell will.
#pragma once

#include <cstdint>
#include <string>

namespace trashwatchtest {

class TrashFolder {
public:
    TrashFolder();  // fails the current test when there is no sandbox
    bool available() const { return !files_.empty(); }
    // Adds one item of the given size, as a deleted file with its info record.
    void add(const std::string& name, uint32_t size = 16);
    void addMany(int count, const std::string& prefix = "item");
    int count() const;  // files in Trash/files
    void clear();

private:
    std::string files_;  // Windows paths, with a trailing backslash
    std::string info_;
};

}  // namespace trashwatchtest
