// The device search, the volume word arithmetic and the endpoint scalar's,
// through the volume seam (Wine's wave-out functions refuse device
// identifiers, and it has no endpoint whose volume can be set); and
// Tesselon's directory from the real (Wine) registry.
#include "slider/ThemeBitmaps.h"
#include "slider/pUnit.h"
#include "tests/slider/FakeWaveOut.h"
#include "tests/slider/SliderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using slidertest::FakeEndpoint;
using slidertest::FakeWaveOut;
using slidertest::HostDirectoryValue;
using slidertest::Road;
using slidertest::ScalarOfLevel;

constexpr DWORD kVolume = WAVECAPS_VOLUME;
constexpr DWORD kLeftRight = WAVECAPS_LRVOLUME;

TEST(FindVolumeDevice, TakesTheFirstDeviceWithVolumeControlAndAsksNoFurther) {
    struct Case {
        std::vector<DWORD> support;
        int32_t device;
        std::vector<UINT_PTR> queried;
    };
    const Case cases[] = {
        {{}, -1, {}},
        {{0, 0, kVolume}, 2, {0, 1, 2}},
        {{0, 0, kVolume, kVolume}, 2, {0, 1, 2}},
        {{kVolume, kVolume}, 0, {0}},
        {{kLeftRight, kVolume | kLeftRight}, 1, {0, 1}},
        {{kLeftRight, WAVECAPS_PITCH | WAVECAPS_SAMPLEACCURATE}, -1, {0, 1}},
    };
    for (const Case& c : cases) {
        FakeWaveOut fake(c.support);
        EXPECT_EQ(slider::FindVolumeDevice(), c.device) << c.support.size() << " devices";
        EXPECT_EQ(FakeWaveOut::capsQueried, c.queried);
        EXPECT_EQ(FakeWaveOut::numDevsCalls, 1);
    }
}

TEST(GetVolumeLevel, IsTheRightChannelsHighByte) {
    FakeWaveOut fake({0, 0, kVolume});
    const std::pair<DWORD, int32_t> cases[] = {
        {0x1234ABCD, 0x12}, {0xFFFF0000, 255}, {0x0000FFFF, 0}, {0x00FF00FF, 0},
        {0x80000000, 128},  {0xFF00FF00, 255}, {0x01000000, 1},
    };
    for (const auto& [word, level] : cases) {
        FakeWaveOut::volumes[2] = word;
        EXPECT_EQ(slider::GetVolumeLevel(2), level) << std::hex << word;
    }
    EXPECT_EQ(FakeWaveOut::volumeReads.back(), 2u) << "the device identifier stands in for a handle";
}

TEST(GetVolumeLevel, WithoutADeviceOrARefusedReadIsZero) {
    FakeWaveOut fake({kVolume});
    FakeEndpoint endpoint(0);
    FakeWaveOut::setVolumeWord(0, 0xFFFFFFFF);
    EXPECT_EQ(slider::GetVolumeLevel(-1), 0);
    EXPECT_TRUE(FakeWaveOut::volumeReads.empty()) << "no device: nothing is called";
    EXPECT_TRUE(endpoint.devicesAsked.empty());
    EXPECT_EQ(endpoint.enumeratorsMade, 0);
    endpoint.refusal = FakeEndpoint::Refusal::GetScalar;
    FakeWaveOut::getResult = MMSYSERR_NOTSUPPORTED;
    EXPECT_EQ(slider::GetVolumeLevel(0), 0);
}

TEST(GetVolumeLevel, IsTheEndpointsScalarRoundedToAWaveOutWordsHighByte) {
    FakeWaveOut fake({0, 0, kVolume});
    FakeEndpoint endpoint(2);
    FakeWaveOut::volumes[2] = 0x1234ABCD;  // the wave-out road would give 0x12 for every row
    const std::pair<float, int32_t> cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {0.5f, 128},              // 32767.5 rounds up to 0x8000
        {255.75f / 65535.0f, 1},  // rounded, not cut: 256
        {255.25f / 65535.0f, 0},
        {ScalarOfLevel(242), 242},
        {ScalarOfLevel(255), 255},
        {0x1234 / 65535.0f, 0x12},
        {1.5f, 255},  // out of range: clamped
        {-0.25f, 0},
        {std::numeric_limits<float>::infinity(), 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [scalar, level] : cases) {
        endpoint.scalar = scalar;
        FakeWaveOut::clearRecords();
        EXPECT_EQ(slider::GetVolumeLevel(2), level) << "scalar " << scalar;
        EXPECT_EQ(FakeWaveOut::levelReads(), std::vector<uintptr_t>{2}) << "scalar " << scalar;
        EXPECT_EQ(endpoint.idsAsked, std::vector<std::wstring>{FakeEndpoint::kId});
        EXPECT_EQ(endpoint.referencesHeld(), 0);
    }
}

TEST(SetVolumeLevel, SetsTheEndpointScalarOfTheLevelsWaveOutWord) {
    FakeWaveOut fake({0, 0, kVolume});
    FakeEndpoint endpoint(2);
    const std::pair<uint8_t, float> cases[] = {
        {0, 0.0f},
        {1, 256 / 65535.0f},
        {128, 0x8000 / 65535.0f},
        {242, 242 * 256 / 65535.0f},
        {255, 0xFF00 / 65535.0f},  // the wave-out word's ceiling, not full scale
    };
    for (const auto& [level, scalar] : cases) {
        FakeWaveOut::clearRecords();
        slider::SetVolumeLevel(2, level);
        EXPECT_EQ(endpoint.scalarsSet, std::vector<float>{scalar}) << int(level);
        EXPECT_TRUE(FakeWaveOut::volumeWrites.empty()) << int(level);
        EXPECT_EQ(endpoint.referencesHeld(), 0);
    }
    FakeWaveOut::clearRecords();
    slider::SetVolumeLevel(-1, 200);
    EXPECT_TRUE(endpoint.scalarsSet.empty() && endpoint.devicesAsked.empty())
        << "no device: nothing is set";
}

TEST(SetVolumeLevel, PutsTheLevelInTheHighByteOfBothChannels) {
    FakeWaveOut fake({0, 0, kVolume});
    const std::pair<uint8_t, DWORD> cases[] = {
        {128, 0x80008000}, {255, 0xFF00FF00}, {0, 0}, {1, 0x01000100}, {18, 0x12001200},
    };
    for (const auto& [level, word] : cases) {
        slider::SetVolumeLevel(2, level);
        ASSERT_FALSE(FakeWaveOut::volumeWrites.empty());
        EXPECT_EQ(FakeWaveOut::volumeWrites.back(), (std::pair<uintptr_t, DWORD>{2, word}));
    }
    FakeWaveOut::clearRecords();
    slider::SetVolumeLevel(-1, 200);
    EXPECT_TRUE(FakeWaveOut::volumeWrites.empty()) << "no device: nothing is set";
}

TEST(SetVolumeLevel, EveryLevelReadsBackUnchangedOnEitherRoad) {
    for (const Road road : {Road::WaveOut, Road::Endpoint}) {
        FakeWaveOut fake({kVolume});
        std::optional<FakeEndpoint> endpoint;
        if (road == Road::Endpoint) endpoint.emplace(0);
        for (int level = 0; level <= 255; ++level) {
            slider::SetVolumeLevel(0, static_cast<uint8_t>(level));
            ASSERT_EQ(slider::GetVolumeLevel(0), level) << road;
        }
        EXPECT_EQ(FakeWaveOut::lastLevelSet(), 255) << road << ": all on this road";
        EXPECT_EQ(FakeWaveOut::levelReads().size(), 256u) << road;
    }
}

TEST(VolumeDevice, IsChosenOnceAndKeptWhateverTheDevicesDoLater) {
    FakeWaveOut fake({0, kVolume});
    slider::ChooseVolumeDevice();
    EXPECT_EQ(slider::VolumeDevice(), 1);
    FakeWaveOut::support = {kVolume};
    EXPECT_EQ(slider::VolumeDevice(), 1);
    EXPECT_EQ(FakeWaveOut::numDevsCalls, 1);
}

TEST(ReadHostDirectory, ReadsTheWholeValueUpToItsFirstNul) {
    const std::string longest = "C:\\" + std::string(MAX_PATH - 4, 'd');  // a path's limit, NUL aside
    const std::pair<std::string, std::string> cases[] = {
        {longest, longest},
        {std::string("C:\\Tesselon\0trailing bytes", 26), "C:\\Tesselon"},
        {std::string("C:\\Tesselon\0", 12) + std::string(400, 'z'), "C:\\Tesselon"},
        {"C:\\Tesselon\\", "C:\\Tesselon\\"},
        {"", ""},
    };
    for (const auto& [stored, expected] : cases) {
        HostDirectoryValue value(stored);
        const auto read = slider::ReadHostDirectory();
        EXPECT_EQ(read, expected) << stored.size() << " bytes";
        EXPECT_TRUE(read.whole()) << stored.size() << " bytes";
    }
    EXPECT_EQ(longest.size(), MAX_PATH - 1u);
}

// No path can hold a longer directory, so none is made from it: the value
// is known as cut and every theme file is missing.
TEST(ReadHostDirectory, AValueBeyondThePathLimitLeadsToNoThemeFile) {
    const std::string lengths[] = {std::string(MAX_PATH, 'd'), "C:\\" + std::string(297, 'd'),
                                   std::string(5000, 'x')};
    for (const auto& stored : lengths) {
        HostDirectoryValue value(stored);
        slider::hostDirectory = slider::ReadHostDirectory();
        EXPECT_FALSE(slider::hostDirectory.whole()) << stored.size() << " bytes";
        EXPECT_FALSE(slider::ThemeFilePath("x.bmp").has_value()) << stored.size() << " bytes";
    }
    // A directory that fits, joined with a name to a path that does not.
    slider::hostDirectory = std::string(MAX_PATH - 20, 'd');
    EXPECT_EQ(slider::ThemeFilePath("x.bmp").value_or("(refused)").size(), MAX_PATH - 1u);
    EXPECT_FALSE(slider::ThemeFilePath("xy.bmp").has_value());
    slider::hostDirectory.clear();
}

TEST(ReadHostDirectory, IsEmptyWithoutTheValueOrTheKey) {
    {
        HostDirectoryValue keyOnly;
        EXPECT_EQ(slider::ReadHostDirectory(), "");
    }
    slidertest::DeleteHostKey();
    EXPECT_EQ(slider::ReadHostDirectory(), "");
}

TEST(ReadHostDirectory, NeitherExaminesTheTypeNorExpandsVariables) {
    HostDirectoryValue value("placeholder");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvane\\Tesselon", 0, KEY_WRITE, &key), 0);
    const char expandable[] = "%WINDIR%\\Tesselon";
    RegSetValueExA(key, "Directory", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expandable),
                   sizeof expandable);
    EXPECT_EQ(slider::ReadHostDirectory(), "%WINDIR%\\Tesselon");
    const BYTE binary[] = {'C', ':', '\\', 'x'};  // no terminating NUL at all
    RegSetValueExA(key, "Directory", 0, REG_BINARY, binary, sizeof binary);
    EXPECT_EQ(slider::ReadHostDirectory(), "C:\\x");
    RegCloseKey(key);
}

}  // namespace
