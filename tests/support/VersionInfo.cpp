/*
 * The constructor copies the whole version resource into data_, and the other methods look values
 * up in that copy. The pointer from fixed() points into it and is valid only as long as this
 * object.
 */
#include "tests/support/VersionInfo.h"

namespace testsupport {

VersionInfo::VersionInfo(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    data_.resize(size);
    // A failed read clears the buffer, so present() is true only for a block that was filled.
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) data_.clear();
}

const VS_FIXEDFILEINFO* VersionInfo::fixed() const {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!present() || !VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
        return nullptr;
    return fixed;
}

// Needs 4 bytes, one pair of WORDs; further pairs are ignored.
std::pair<WORD, WORD> VersionInfo::translation() const {
    WORD* translation = nullptr;
    UINT length = 0;
    if (!present() ||
        !VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < 2 * sizeof(WORD))
        return {0, 0};
    return {translation[0], translation[1]};
}

std::string VersionInfo::text(const std::string& key) const {
    char* value = nullptr;
    UINT length = 0;
    // The table is fixed, whatever translation() reports.
    const std::string path = "\\StringFileInfo\\040904B0\\" + key;
    if (!present() ||
        !VerQueryValueA(data_.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
        return "<missing>";
    // An empty value gives "", distinct from "<missing>".
    return length ? std::string(value) : std::string();
}

}  // namespace testsupport
