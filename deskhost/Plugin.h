// One plug-in library, loaded once by file name from the plug-in folder, with
// what it declared about itself through TSGetPluginInfo.
#pragma once

#include "common/Raii.h"
#include "deskhost/Journal.h"
#include "host/EntryPoints.h"
#include "host/HostContract.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace deskhost {

// Far above any real block (the largest is 88 bytes); anything bigger is a
// plug-in that does not follow the contract, not a block to allocate.
constexpr int32_t kMaxBlockSize = 64 * 1024;

// Plug-in names come from the desktop file and become a file name, so only
// plain names pass: no folder, no drive, no "..".
bool IsPlainPluginName(const std::string& name);

// Its entry points are the plug-in's own, looked up once at the load.
class Plugin : public host::EntryPoints {
public:
    // Loads NAME.dll from the folder and checks what it declares; on any
    // failure returns null and says why in `problem`.
    static std::unique_ptr<Plugin> Load(const std::string& directory, const std::string& name,
                                        std::string& problem);

    const std::string& name() const { return name_; }
    int32_t blockSize() const { return blockSize_; }
    int32_t kind() const { return kind_; }
    bool drawn() const { return kind_ == host::kKindDrawn; }
    const std::string& description() const { return description_; }
    // The file version of its version resource ("1.4.0.0"), empty without one.
    const std::string& version() const { return version_; }

private:
    explicit Plugin(std::string name) : name_(std::move(name)) {}

    std::string name_;
    common::UniqueModule module_;
    int32_t blockSize_ = 0;
    int32_t kind_ = 0;
    std::string description_;
    std::string version_;
};

// The fixed file version of a module's version resource as "a.b.c.d"; empty
// when the file has none.
std::string FileVersion(const std::string& path);

// Every plug-in the desktop names, each loaded at most once; a plug-in that
// cannot be used is reported once, however many objects name it.
class PluginShelf {
public:
    PluginShelf(std::string directory, Journal& journal)
        : directory_(std::move(directory)), journal_(journal) {}
    ~PluginShelf() { unloadAll(); }
    PluginShelf(const PluginShelf&) = delete;
    PluginShelf& operator=(const PluginShelf&) = delete;

    // Null when the plug-in is missing or unusable.
    Plugin* find(const std::string& name);
    void unloadAll();
    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
    Journal& journal_;
    std::map<std::string, std::unique_ptr<Plugin>> loaded_;  // null: tried and failed
};

// The folder deskhost.exe lives in: the default plug-in folder.
std::string ProgramDirectory();

}  // namespace deskhost
