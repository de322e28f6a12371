// Sliderra's description, defaults, sizes, slots and theme bitmaps, through
// the real DLL loaded after the registry names a theme folder. Wine offers no
// wave-out device here, so every TSInit sees level 0; placement at other
// levels is covered through the seam in slider_drag_level_tests.
#include "tests/slider/SliderFixture.h"

#include <cstdio>
#include <cstring>

namespace {

using slider::SliderSettings;
using slidertest::SliderFixture;
using testsupport::ObjectRecord;

constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kThumb = RGB(200, 100, 0);
constexpr COLORREF kThumbBitmap = RGB(0, 255, 0);

class SliderEntries : public SliderFixture {
protected:
    // The thumb's fill colour at its centre after a draw into a fresh canvas.
    COLORREF thumbCentreColour(host::HostObject object, SliderSettings settings) {
        testsupport::DibCanvas canvas(settings.width, settings.height);
        object.dc = host::WordFromHandle(canvas.dc());
        sliderra->drawMsg(&object, &settings);
        return settings.sliderType == slider::SLIDER_HORIZONTAL
                   ? canvas.pixel(settings.thumbPos, settings.height / 2)
                   : canvas.pixel(settings.width / 2, settings.thumbPos);
    }
};

TEST_F(SliderEntries, DescribesItselfAsADrawnObjectOf88Bytes) {
    int32_t size = 0, kind = 0;
    const char* description = nullptr;
    EXPECT_EQ(sliderra->getPluginInfo(&size, &description, &kind), -1);
    EXPECT_EQ(size, 88);
    EXPECT_EQ(kind, 2);
    EXPECT_STREQ(description, "Sliderra By Quenby");
    EXPECT_EQ(sliderra->entry("TSCommand"), nullptr);
}

TEST_F(SliderEntries, DefaultsWriteOnlyTheShapeFields) {
    uint8_t block[88];
    std::memset(block, 0xFF, sizeof block);
    EXPECT_EQ(sliderra->defaults(nullptr, block), -1);
    const uint8_t expectedHead[14] = {50, 0, 100, 0, 1, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 10, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(block[i], expectedHead[i]) << "byte " << i;
    for (int i = 14; i < 88; ++i) EXPECT_EQ(block[i], 0xFF) << "byte " << i;
}

TEST_F(SliderEntries, ObjectSizeIsTheBlocksSizeWidenedWithoutSign) {
    SliderSettings settings = shaped(1, 50, 100, 10);
    host::HostObject object = ObjectRecord(3, 4).windowWord(0x1234);
    EXPECT_EQ(sliderra->getObjectSize(&object, &settings), -1);
    EXPECT_EQ(object.width, 50);
    EXPECT_EQ(object.height, 100);
    settings.width = 65535;
    settings.height = 40000;
    sliderra->getObjectSize(&object, &settings);
    EXPECT_EQ(object.width, 65535);
    EXPECT_EQ(object.height, 40000);
    EXPECT_EQ(object.id, 3);
    EXPECT_EQ(object.window, 0x1234u);
}

TEST_F(SliderEntries, SlotsAreHandedOutInOrderAndNeverAgain) {
    SliderSettings a = shaped(0, 100, 20, 10), b = a, c = a, d = a;
    host::HostObject object = ObjectRecord(1, 1);
    EXPECT_EQ(sliderra->init(&object, &a), -1);
    sliderra->init(&object, &b);
    sliderra->init(&object, &c);
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(b.slot, 1);
    EXPECT_EQ(c.slot, 2);
    EXPECT_EQ(sliderra->uninit(&object, &a), -1);
    sliderra->init(&object, &d);
    EXPECT_EQ(d.slot, 3);
    sliderra->init(&object, &a);
    EXPECT_EQ(a.slot, 4) << "an object started again gets a new slot";
}

TEST_F(SliderEntries, WithoutADeviceTheThumbStartsAtTheLowEnd) {
    struct Case {
        uint8_t type;
        uint16_t width, height, extent;
        int32_t stored, expected;
    };
    const Case cases[] = {
        {0, 200, 20, 10, 77, 5},    {0, 100, 20, 11, 77, 5},  {0, 50, 20, 60, 77, 30},
        {1, 20, 100, 10, 77, 95},   {1, 20, 100, 11, 77, 96}, {1, 20, 100, 60, 77, 70},
        {1, 20, 100, 250, 77, 125}, {2, 20, 100, 10, 77, 77}, {2, 20, 100, 10, -3, 5},
        {7, 20, 100, 0, -3, 0},
    };
    for (const Case& c : cases) {
        SliderSettings settings = shaped(c.type, c.width, c.height, c.extent);
        settings.thumbPos = c.stored;
        host::HostObject object = ObjectRecord(1, 1);
        sliderra->init(&object, &settings);
        EXPECT_EQ(settings.thumbPos, c.expected)
            << "type " << int{c.type} << " W " << c.width << " H " << c.height << " E " << c.extent;
    }
}

TEST_F(SliderEntries, AThumbBitmapSetsTheExtentAlongTheAxis) {
    theme->writeSolidBitmap("thumb.bmp", 6, 14, kThumbBitmap);
    theme->writeSolidBitmap("back.bmp", 30, 40, RGB(1, 1, 1));
    struct Case {
        uint8_t type;
        const char* thumb;
        int32_t stored;
        uint16_t extent;
        int32_t thumbPos;
    };
    const Case cases[] = {
        {0, "thumb.bmp", 0, 6, 3},    {1, "thumb.bmp", 0, 14, 100 - 7},
        {2, "thumb.bmp", 50, 14, 50},  // every non-zero type takes the height
        {2, "thumb.bmp", 2, 14, 7},   {0, "<None>", 0, 9, 4},
        {0, "<none>", 0, 9, 4},     // not the no-bitmap text: a file of that name is looked for
        {0, "THUMB.BMP", 0, 6, 3},  // the file system decides letter case
    };
    for (const Case& c : cases) {
        SliderSettings settings = shaped(c.type, 100, 100, 9);
        settings.thumbPos = c.stored;
        slidertest::SetName(settings.thumbBitmap, c.thumb);
        slidertest::SetName(settings.backBitmap, "back.bmp");
        host::HostObject object = ObjectRecord(1, 1);
        sliderra->init(&object, &settings);
        EXPECT_EQ(settings.thumbExtent, c.extent) << c.thumb << " type " << int{c.type};
        EXPECT_EQ(settings.thumbPos, c.thumbPos) << c.thumb << " type " << int{c.type};
    }
}

TEST_F(SliderEntries, MissingBrokenAndEscapingNamesLeaveTheBitmapAbsent) {
    theme->writeSolidBitmap("good.bmp", 6, 14, kThumbBitmap);
    theme->writeFileAtRoot("CurrentTheme\\broken.bmp", "this is no bitmap");
    slidertest::WriteBitmapFile(theme->root() + "\\escape.bmp", 8, 8,
                                [](int, int) { return kThumbBitmap; });
    CreateDirectoryA(theme->themePath("sub").c_str(), nullptr);
    theme->writeSolidBitmap("sub\\inner.bmp", 8, 8, kThumbBitmap);
    CreateDirectoryA(theme->themePath("folder.bmp").c_str(), nullptr);
    {
        // good.bmp's header with a height of 4000 rows over its 14 rows of pixels.
        std::string bytes;
        FILE* in = std::fopen(theme->themePath("good.bmp").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        for (int c; (c = std::fgetc(in)) != EOF;) bytes += static_cast<char>(c);
        std::fclose(in);
        const int32_t claimedHeight = 4000;
        std::memcpy(&bytes[22], &claimedHeight, sizeof claimedHeight);
        FILE* out = std::fopen(theme->themePath("truncated.bmp").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }

    const std::string escapes[] = {
        "missing.bmp",
        "broken.bmp",
        "truncated.bmp",
        "folder.bmp",
        "",
        "..\\escape.bmp",
        "../escape.bmp",
        "sub\\inner.bmp",
        "sub/inner.bmp",
        "..",
        "good.bmp:alt",
        "Z:good.bmp",
        std::string("Z:") + theme->themePath("good.bmp").substr(2),
    };
    for (const std::string& name : escapes) {
        SliderSettings settings = shaped(0, 100, 20, 9);
        slidertest::SetName(settings.thumbBitmap, name.substr(0, 31));
        slidertest::SetName(settings.backBitmap, name.substr(0, 31));
        host::HostObject object = ObjectRecord(1, 1);
        EXPECT_EQ(sliderra->init(&object, &settings), -1);
        EXPECT_EQ(settings.thumbExtent, 9) << name;
        EXPECT_EQ(thumbCentreColour(object, settings), kThumb) << name << ": drawn in colour";
        EXPECT_EQ(sliderra->uninit(&object, &settings), -1);
    }
    // The same files are found under names that stay in the theme folder.
    SliderSettings settings = shaped(0, 100, 20, 9);
    slidertest::SetName(settings.thumbBitmap, "good.bmp");
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &settings);
    EXPECT_EQ(settings.thumbExtent, 6);
    EXPECT_EQ(thumbCentreColour(object, settings), kThumbBitmap);
}

TEST_F(SliderEntries, ANameOf31BytesWithoutNulNamesA31CharacterFile) {
    const std::string name = "abcdefghijklmnopqrstuvwxyz1.bmp";
    ASSERT_EQ(name.size(), 31u);
    theme->writeSolidBitmap(name, 12, 12, kThumbBitmap);
    SliderSettings settings = shaped(0, 100, 20, 9);
    std::memcpy(settings.thumbBitmap, name.data(), 31);
    std::memcpy(settings.backBitmap, "<None>\0", 7);
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &settings);
    EXPECT_EQ(settings.thumbExtent, 12);
}

TEST_F(SliderEntries, TheHundredAndFirstInitGetsNoSlotAndDrawsInColours) {
    theme->writeSolidBitmap("thumb.bmp", 6, 14, kThumbBitmap);
    std::vector<SliderSettings> blocks(101, shaped(0, 100, 20, 9));
    for (auto& block : blocks) slidertest::SetName(block.thumbBitmap, "thumb.bmp");
    for (int i = 0; i < 100; ++i) {
        host::HostObject object = ObjectRecord(i, i);
        sliderra->init(&object, &blocks[i]);
        ASSERT_EQ(blocks[i].slot, i);
    }
    host::HostObject extra = ObjectRecord(500, 500);
    EXPECT_EQ(sliderra->init(&extra, &blocks[100]), -1);
    EXPECT_EQ(blocks[100].slot, 255);
    EXPECT_EQ(blocks[100].thumbExtent, 9) << "no slot holds a bitmap for it";
    EXPECT_EQ(blocks[100].thumbPos, 4);
    EXPECT_EQ(thumbCentreColour(extra, blocks[100]), kThumb);
    EXPECT_EQ(sliderra->uninit(&extra, &blocks[100]), -1);
    EXPECT_EQ(thumbCentreColour(ObjectRecord(99, 99), blocks[99]), kThumbBitmap)
        << "the last real slot keeps its bitmap";
    EXPECT_EQ(sliderra->init(&extra, &blocks[100]), -1);
    EXPECT_EQ(blocks[100].slot, 255) << "still none";
}

TEST_F(SliderEntries, ASlotByteNamingNoLiveSlotIsIgnored) {
    theme->writeSolidBitmap("thumb.bmp", 6, 14, kThumbBitmap);
    SliderSettings live = shaped(0, 100, 20, 9);
    slidertest::SetName(live.thumbBitmap, "thumb.bmp");
    host::HostObject object = ObjectRecord(1, 1);
    sliderra->init(&object, &live);
    ASSERT_EQ(live.slot, 0);

    for (uint8_t slot :
         {uint8_t{1}, uint8_t{7}, uint8_t{99}, uint8_t{100}, uint8_t{200}, uint8_t{255}}) {
        SliderSettings stranger = shaped(0, 100, 20, 9);
        stranger.slot = slot;
        EXPECT_EQ(sliderra->drawMsg(&object, &stranger), -1);
        EXPECT_EQ(sliderra->uninit(&object, &stranger), -1);
    }
    EXPECT_EQ(thumbCentreColour(object, live), kThumbBitmap) << "slot 0 untouched";
    SliderSettings released = live;
    sliderra->uninit(&object, &live);
    EXPECT_EQ(sliderra->uninit(&object, &live), -1) << "a second TSUninit";
    EXPECT_EQ(thumbCentreColour(object, released), kThumb) << "a released slot has no bitmaps";
}

class SliderDirectory : public SliderFixture {
protected:
    // Reloads the library with another "Directory" value, or none.
    void reloadWith(const std::string* value) {
        sliderra.reset();
        directory.reset();
        slidertest::DeleteHostKey();
        if (value) directory = std::make_unique<slidertest::HostDirectoryValue>(*value);
        load();
    }
    uint16_t extentAfterInit() {
        SliderSettings settings = shaped(0, 100, 20, 9);
        slidertest::SetName(settings.thumbBitmap, "thumb.bmp");
        host::HostObject object = ObjectRecord(1, 1);
        sliderra->init(&object, &settings);
        return settings.thumbExtent;
    }
};

TEST_F(SliderDirectory, IsReadWhenTheLibraryLoads) {
    theme->writeSolidBitmap("thumb.bmp", 6, 14, kThumbBitmap);
    const std::string withNul = theme->root() + std::string("\0\\elsewhere", 11);
    const std::string trailing = theme->root() + "\\";
    const std::string elsewhere = theme->root() + "\\nowhere";
    struct Case {
        const std::string* value;
        uint16_t extent;
    };
    const Case cases[] = {{&withNul, 6}, {&trailing, 6}, {&elsewhere, 9}, {nullptr, 9}};
    for (const Case& c : cases) {
        reloadWith(c.value);
        EXPECT_EQ(extentAfterInit(), c.extent) << (c.value ? *c.value : "(no key)");
    }
    // Changed after the load: not seen until the next load.
    reloadWith(&elsewhere);
    slidertest::HostDirectoryValue changed(theme->root());
    EXPECT_EQ(extentAfterInit(), 9);
}

}  // namespace
