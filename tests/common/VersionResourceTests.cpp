// Meterra and Sliderra carry the release's version (the file VERSION) in a
// version resource that Explorer's Properties and a host can read; read back
// here the way they read it, from the DLL file without loading it.
#include "ReleaseVersion.h"
#include "tests/support/PluginLibrary.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<char> ReadVersionInfo(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, data.data())) data.clear();
    return data;
}

std::string VersionString(const std::vector<char>& data, const std::string& key) {
    char* value = nullptr;
    UINT length = 0;
    const std::string path = "\\StringFileInfo\\040904B0\\" + key;
    if (!VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
        return "<missing>";
    return length ? std::string(value) : std::string();
}

class VersionResource : public ::testing::TestWithParam<const char*> {};

TEST_P(VersionResource, CarriesTheReleaseVersionAndItsNames) {
    const std::string name = GetParam();
    const std::vector<char> data =
        ReadVersionInfo(testsupport::PluginDirectory() + "\\" + name + ".dll");
    ASSERT_FALSE(data.empty()) << name << ".dll has no version resource";

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(TS_VERSION_MINOR, TS_VERSION_MAJOR)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, TS_VERSION_PATCH)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    const std::pair<std::string, std::string> strings[] = {
        {"CompanyName", "Halvane"},
        {"FileVersion", TS_VERSION_TEXT},
        {"InternalName", name},
        {"OriginalFilename", name + ".dll"},
        {"ProductName", name},
        {"ProductVersion", TS_VERSION_TEXT},
        {"LegalCopyright", "Copyright (C) Halvane"},
    };
    for (const auto& [key, value] : strings) EXPECT_EQ(VersionString(data, key), value) << key;
    const std::string description = VersionString(data, "FileDescription");
    EXPECT_EQ(description.rfind(name + ": ", 0), 0u) << description;
}

INSTANTIATE_TEST_SUITE_P(Plugins, VersionResource, ::testing::Values("Meterra", "Sliderra"));

}  // namespace
