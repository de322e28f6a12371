// A DLL's version resource, read the way Explorer's Properties and a host
// read it: from the file, without loading it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

class VersionInfo {
public:
    explicit VersionInfo(const std::string& path);

    bool present() const { return !data_.empty(); }
    // Null when the resource has no fixed part.
    const VS_FIXEDFILEINFO* fixed() const;
    // The first language and code page of VarFileInfo\Translation; {0, 0} when missing.
    std::pair<WORD, WORD> translation() const;
    // A value of the US English / Unicode string table, "<missing>" when absent.
    std::string text(const std::string& key) const;

private:
    std::vector<char> data_;
};

}  // namespace testsupport
