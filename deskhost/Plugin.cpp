#include "deskhost/Plugin.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace deskhost {

namespace {

// Turns a Windows error code into text that fits inside a one-line report. FormatMessageA
// allocates the buffer, which is why LocalFree follows the copy. A code without a system text, say
// 12345, becomes "error 12345".
std::string SystemMessage(DWORD error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(error);
    if (text) LocalFree(text);
    // System texts end in a full stop and a line break; "Access is denied.\r\n" becomes "Access is
    // denied".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}

// The description is the plug-in's static text. A text without a terminator
// is cut at 4096 characters instead of being read on without end; a pointer
// that leads nowhere is not guarded against.
std::string CopyDescription(const char* text) {
    if (text == nullptr) return {};
    constexpr size_t kLimit = 4096;
    size_t length = 0;
    while (length < kLimit && text[length] != '\0') ++length;
    return std::string(text, length);
}

}  // namespace

std::string FileVersion(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
        fixed == nullptr || length < sizeof *fixed || fixed->dwSignature != VS_FFI_SIGNATURE)
        return {};
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionLS));
}

// The name becomes part of a path, so separators, colons and spaces are refused, which keeps the
// DLL directly inside the given directory. Explicit ranges are used because isalnum depends on the
// locale.
bool IsPlainPluginName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    for (char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

std::unique_ptr<Plugin> Plugin::Load(const std::string& directory, const std::string& name,
                                     std::string& problem) {
    if (!IsPlainPluginName(name)) {
        problem = "\"" + name + "\" is not a plug-in name (letters, digits, '_', '-', '.' only)";
        return nullptr;
    }
    const std::string path = directory + "\\" + name + ".dll";
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        problem = name + ".dll is not in " + directory;
        return nullptr;
    }
    std::unique_ptr<Plugin> plugin(new Plugin(name));
    plugin->module_.reset(LoadLibraryA(path.c_str()));
    if (!plugin->module_) {
        problem = "cannot load " + path + ": " + SystemMessage(GetLastError());
        return nullptr;
    }
    static_cast<host::EntryPoints&>(*plugin) = host::ResolveEntryPoints(plugin->module_.get());
    if (!plugin->getPluginInfo || !plugin->defaults || !plugin->init || !plugin->uninit) {
        problem = name + ".dll lacks TSGetPluginInfo, TSDefault, TSInit or TSUninit";
        return nullptr;
    }

    int32_t blockSize = -1, kind = -1;
    const char* description = nullptr;
    plugin->getPluginInfo(&blockSize, &description, &kind);
    if (blockSize <= 0 || blockSize > kMaxBlockSize) {
        problem = name + ".dll declares a settings block of " + std::to_string(blockSize) + " bytes";
        return nullptr;
    }
    if (kind != host::kKindDrawn && kind != host::kKindCommand) {
        problem = name + ".dll declares kind " + std::to_string(kind) + " (1 or 2 expected)";
        return nullptr;
    }
    if (kind == host::kKindDrawn && (!plugin->drawMsg || !plugin->getObjectSize)) {
        problem = name + ".dll declares kind 2 but lacks TSDrawMsg or TSGetObjectSize";
        return nullptr;
    }
    plugin->blockSize_ = blockSize;
    plugin->kind_ = kind;
    plugin->description_ = CopyDescription(description);
    plugin->version_ = FileVersion(path);
    return plugin;
}

// The shelf keeps ownership of the returned plug-in. Null means that it could not be loaded.
Plugin* PluginShelf::find(const std::string& name) {
    // File names are case-blind on Windows: "meterra" is Meterra.dll, loaded once.
    std::string key = name;
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // signed char holds for bytes above 127.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto known = loaded_.find(key);
    if (known != loaded_.end()) return known->second.get();
    std::string problem;
    std::unique_ptr<Plugin> plugin = Plugin::Load(directory_, name, problem);
    if (!plugin)
        journal_.report(problem + "; its objects are skipped");
    else
        journal_.note("loaded " + plugin->name() + ".dll, version " +
                      (plugin->version().empty() ? std::string("unknown (no version resource)")
                                                 : plugin->version()));
    Plugin* result = plugin.get();
    // A failed load is stored as null too, so further objects of the same plug-in get null from
    // the cache without another attempt or a repeated report.
    loaded_[key] = std::move(plugin);
    return result;
}

void PluginShelf::unloadAll() { loaded_.clear(); }

std::string ProgramDirectory() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller value proves it complete. Otherwise the buffer doubles, from 260 to 520
        // characters and so on.
        const DWORD length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return ".";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Cuts the file name together with its separator: "C:\desk\deskhost.exe" gives "C:\desk".
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace deskhost
