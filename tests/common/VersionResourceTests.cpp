// Meterra and Sliderra carry the release's version (the file VERSION) in a
// version resource that Explorer's Properties and a host can read; read back
// here the way they read it, from the DLL file without loading it.
#include "ReleaseVersion.h"
#include "tests/support/PluginLibrary.h"
#include "tests/support/VersionInfo.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

namespace {

// Each plug-in names its maker in the description it gives Tesselon; the
// copyright is the release licence's holder.
struct Plugin {
    const char* name;
    const char* company;
};
void PrintTo(const Plugin& plugin, std::ostream* out) { *out << plugin.name; }

class VersionResource : public ::testing::TestWithParam<Plugin> {};

TEST_P(VersionResource, CarriesTheReleaseVersionAndItsNames) {
    const std::string name = GetParam().name;
    const testsupport::VersionInfo info(testsupport::PluginDirectory() + "\\" + name + ".dll");
    ASSERT_TRUE(info.present()) << name << ".dll has no version resource";

    const VS_FIXEDFILEINFO* fixed = info.fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(TS_VERSION_MINOR, TS_VERSION_MAJOR)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, TS_VERSION_PATCH)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    EXPECT_EQ(info.translation(), std::make_pair(WORD{0x0409}, WORD{1200}));

    const std::pair<std::string, std::string> strings[] = {
        {"CompanyName", GetParam().company},
        {"FileVersion", TS_VERSION_TEXT},
        {"InternalName", name},
        {"OriginalFilename", name + ".dll"},
        {"ProductName", name},
        {"ProductVersion", TS_VERSION_TEXT},
        {"LegalCopyright", "Copyright (C) the Tesselon plug-ins authors"},
    };
    for (const auto& [key, value] : strings) EXPECT_EQ(info.text(key), value) << key;
    const std::string description = info.text("FileDescription");
    EXPECT_EQ(description.rfind(name + ": ", 0), 0u) << description;
}

INSTANTIATE_TEST_SUITE_P(Plugins, VersionResource,
                         ::testing::Values(Plugin{"Meterra", "Halvane"}, Plugin{"Sliderra", "Quenby"}),
                         [](const ::testing::TestParamInfo<Plugin>& info) { return info.param.name; });

}  // namespace
