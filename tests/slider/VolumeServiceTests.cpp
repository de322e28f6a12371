// The device search and the volume word arithmetic, through the wave-out
// seam (Wine's wave-out functions refuse device identifiers).
#include "slider/pUnit.h"
#include "tests/slider/FakeWaveOut.h"

#include <gtest/gtest.h>

namespace {

using slidertest::FakeWaveOut;

// Drives the volume service with a fake in place of the wave-out calls. A FakeWaveOut is built
// with one support word per device, and its static members then carry the stored volume words, the
// results to return and a record of the calls made. Tests build the fake before they call the
// service, then compare both the answer and the record.
constexpr DWORD kVolume = WAVECAPS_VOLUME;
constexpr DWORD kLeftRight = WAVECAPS_LRVOLUME;

// The query list shows where the search stops: with support {0, 0, kVolume, kVolume} it asks 0, 1
// and 2, and device 3 is not asked. Left-right support alone does not count as volume control.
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
        // A new fake for each case, because the call count and the query list are compared as if
        // starting from nothing.
        FakeWaveOut fake(c.support);
        EXPECT_EQ(slider::FindVolumeDevice(), c.device) << c.support.size() << " devices";
        EXPECT_EQ(FakeWaveOut::capsQueried, c.queried);
        EXPECT_EQ(FakeWaveOut::numDevsCalls, 1);
    }
}

// The right channel is the high word: 0x1234ABCD gives 0x1234, whose high byte is 0x12, or 18. The
// low byte is dropped, so 0x00FF00FF reads as 0.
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
    FakeWaveOut::volumes[0] = 0xFFFFFFFF;
    EXPECT_EQ(slider::GetVolumeLevel(-1), 0);
    EXPECT_TRUE(FakeWaveOut::volumeReads.empty()) << "no device: nothing is called";
    // The stored word is still 0xFFFFFFFF, so a zero here can only come from the refused read.
    FakeWaveOut::getResult = MMSYSERR_NOTSUPPORTED;
    EXPECT_EQ(slider::GetVolumeLevel(0), 0);
}

// Level 18 is 0x12, which becomes 0x1200 in each half of the word: 0x12001200. The low byte of
// each channel stays zero.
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

TEST(SetVolumeLevel, EveryLevelReadsBackUnchanged) {
    FakeWaveOut fake({kVolume});
    for (int level = 0; level <= 255; ++level) {
        slider::SetVolumeLevel(0, static_cast<uint8_t>(level));
        ASSERT_EQ(slider::GetVolumeLevel(0), level);
    }
}

TEST(VolumeDevice, IsChosenOnceAndKeptWhateverTheDevicesDoLater) {
    FakeWaveOut fake({0, kVolume});
    slider::ChooseVolumeDevice();
    EXPECT_EQ(slider::VolumeDevice(), 1);
    // A new search would now give device 0, so the answer 1 shows that the choice was kept.
    FakeWaveOut::support = {kVolume};
    EXPECT_EQ(slider::VolumeDevice(), 1);
    EXPECT_EQ(FakeWaveOut::numDevsCalls, 1);
}

}  // namespace
