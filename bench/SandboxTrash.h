// Items put straight into the freedesktop trash that Wine shows as the
// recycle bin: a file in Trash/files and its NAME.trashinfo in Trash/info.
// Only a sandboxed trash is touched: XDG_DATA_HOME must be set (tools/wine-run
// gives every run a fresh one) and the trash must start out empty, so a real
// user's trash is never filled or counted.
#pragma once

#include <string>

namespace bench {

class SandboxTrash {
public:
    SandboxTrash();
    ~SandboxTrash();  // removes what it put there
    SandboxTrash(const SandboxTrash&) = delete;
    SandboxTrash& operator=(const SandboxTrash&) = delete;

    // Empty when usable; otherwise why not.
    const std::string& refusal() const { return refusal_; }
    // Adds items until the trash holds `count` of ours.
    bool fillTo(int count);
    int count() const { return count_; }

private:
    std::string unixRoot_;     // $XDG_DATA_HOME/Trash
    std::string windowsRoot_;  // the same through Wine's Z: drive
    std::string refusal_;
    int count_ = 0;
};

}  // namespace bench
