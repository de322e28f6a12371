// Theme bitmaps through the real Sliderra: a bit-fields file hands GDI a
// header that announces no colour table behind its masks, and a tiny
// run-length file that claims a huge picture loads nothing and costs nothing.
#include "tests/slider/SliderFixture.h"
#include "tests/formkit/TempFiles.h"
#include "tests/support/ImportTable.h"

#include <psapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using formkittest::Store16;
using formkittest::Store32;
using slider::SliderSettings;
using slidertest::SliderFixture;
using testsupport::ObjectRecord;

constexpr COLORREF kQuadrants[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

// The headers the DLL hands CreateDIBSection, with the three words behind them.
struct DibRequest {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};
std::vector<DibRequest> gRequests;
decltype(&CreateDIBSection) gRealCreateDibSection = nullptr;

HBITMAP WINAPI NotedCreateDibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                     HANDLE section, DWORD offset) {
    DibRequest request{info->bmiHeader, {}};
    std::memcpy(request.masks, info->bmiColors, sizeof request.masks);
    gRequests.push_back(request);
    return gRealCreateDibSection(dc, info, usage, bits, section, offset);
}

// A 2 x 2 bit-fields file of red, green over blue, yellow, whose header says
// it has `colourCount` colours (a table of that many follows the masks).
std::string BitFieldsFile(int bits, uint32_t headerSize, uint32_t colourCount) {
    const uint32_t masks16[3] = {0xF800, 0x07E0, 0x001F};
    const uint32_t masks32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    const uint32_t* masks = bits == 16 ? masks16 : masks32;
    const size_t masksAt = 14 + 40;
    const size_t tableAt = 14 + headerSize + (headerSize == 40 ? 12 : 0);
    const size_t pixelsAt = tableAt + 4 * colourCount;
    const size_t stride = bits == 16 ? 4 : 8;
    std::string s(pixelsAt + 2 * stride, '\0');
    s[0] = 'B', s[1] = 'M';
    Store32(s, 2, static_cast<uint32_t>(s.size())), Store32(s, 10, static_cast<uint32_t>(pixelsAt));
    Store32(s, 14, headerSize), Store32(s, 18, 2), Store32(s, 22, 2), Store16(s, 26, 1);
    Store16(s, 28, static_cast<uint16_t>(bits)), Store32(s, 30, BI_BITFIELDS);
    Store32(s, 34, static_cast<uint32_t>(2 * stride)), Store32(s, 46, colourCount);
    for (int i = 0; i < 3; ++i) Store32(s, masksAt + 4 * i, masks[i]);
    // Bottom-up: blue, yellow, then red, green.
    const int order[4] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) {
        const COLORREF c = kQuadrants[order[i]];
        uint32_t value = 0;
        for (int k = 0; k < 3; ++k) {
            const uint32_t channel = k == 0 ? GetRValue(c) : k == 1 ? GetGValue(c) : GetBValue(c);
            // The channel scaled into its mask: 255 fills it, 0 leaves it clear.
            value |= channel == 255 ? masks[k] : 0;
        }
        const size_t at = pixelsAt + (i / 2) * stride + (i % 2) * (bits / 8);
        if (bits == 16)
            Store16(s, at, static_cast<uint16_t>(value));
        else
            Store32(s, at, value);
    }
    return s;
}

class ThemeBitmap : public SliderFixture {
protected:
    void SetUp() override {
        SliderFixture::SetUp();
        gRequests.clear();
        gRealCreateDibSection = reinterpret_cast<decltype(gRealCreateDibSection)>(
            testsupport::PatchImport(sliderra->module(), "CreateDIBSection",
                                     reinterpret_cast<void*>(&NotedCreateDibSection)));
        ASSERT_NE(gRealCreateDibSection, nullptr) << "Sliderra imports CreateDIBSection";
    }
    void TearDown() override {
        testsupport::PatchImport(sliderra->module(), "CreateDIBSection",
                                 reinterpret_cast<void*>(gRealCreateDibSection));
        SliderFixture::TearDown();
    }
};

TEST_F(ThemeBitmap, BitFieldsFilesDrawAndAnnounceNoColourTableBehindTheirMasks) {
    struct Case {
        int bits;
        uint32_t headerSize;
    };
    for (const Case c :
         {Case{16, 40}, Case{32, 40}, Case{16, 108}, Case{32, 108}, Case{16, 124}, Case{32, 124}}) {
        const std::string what =
            std::to_string(c.bits) + " bits, header " + std::to_string(c.headerSize);
        theme->writeFileAtRoot("CurrentTheme\\fields.bmp", BitFieldsFile(c.bits, c.headerSize, 200));
        gRequests.clear();
        SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 40, 20, 4);
        slidertest::SetName(settings.backBitmap, "fields.bmp");
        host::HostObject object = ObjectRecord(1, 1);
        sliderra->init(&object, &settings);

        std::vector<DibRequest> loads;
        for (const DibRequest& r : gRequests)
            if (r.header.biCompression == BI_BITFIELDS) loads.push_back(r);
        ASSERT_EQ(loads.size(), 1u) << what;
        EXPECT_EQ(loads[0].header.biSize, sizeof(BITMAPINFOHEADER)) << what;
        EXPECT_EQ(loads[0].header.biBitCount, c.bits) << what;
        EXPECT_EQ(loads[0].header.biClrUsed, 0u) << what << ": the file said 200";
        EXPECT_EQ(loads[0].masks[1], c.bits == 16 ? 0x07E0u : 0x00FF00u) << what;

        settings.thumbPos = 10;  // the coloured thumb over [8, 12)
        testsupport::DibCanvas canvas(40, 20);
        host::HostObject drawn = object;
        drawn.dc = host::WordFromHandle(canvas.dc());
        EXPECT_EQ(sliderra->drawMsg(&drawn, &settings), -1);
        EXPECT_EQ(canvas.count(kQuadrants[0], 0, 0, 8, 10), 80) << what;
        EXPECT_EQ(canvas.count(kQuadrants[1], 20, 0, 40, 10), 200) << what;
        EXPECT_EQ(canvas.count(kQuadrants[2], 0, 10, 8, 20), 80) << what;
        EXPECT_EQ(canvas.count(kQuadrants[3], 20, 10, 40, 20), 200) << what;
        sliderra->uninit(&object, &settings);
    }
}

// The memory the process has committed (Wine counts what is resident and
// answers 0 for PrivateUsage; Windows counts the commit charge in both).
SIZE_T CommittedBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    EXPECT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    return counters.PagefileUsage;
}

// 60 bytes: an RLE8 header claiming 16384 x 16384 pixels (256 MB decoded), one
// colour, and an end of bitmap at once.
std::string HugeRunLengthFile() {
    std::string s(60, '\0');
    s[0] = 'B', s[1] = 'M';
    Store32(s, 2, 60), Store32(s, 10, 58), Store32(s, 14, 40), Store32(s, 18, 16384);
    Store32(s, 22, 16384), Store16(s, 26, 1), Store16(s, 28, 8), Store32(s, 30, BI_RLE8);
    Store32(s, 34, 2), Store32(s, 46, 1);
    s[59] = 1;  // 0, 1: end of bitmap
    return s;
}

TEST_F(ThemeBitmap, ATinyRunLengthFileClaimingAHugePictureLoadsNothingAndCostsNothing) {
    theme->writeFileAtRoot("CurrentTheme\\huge.bmp", HugeRunLengthFile());
    SliderSettings settings = shaped(slider::SLIDER_HORIZONTAL, 40, 20, 7);
    slidertest::SetName(settings.thumbBitmap, "huge.bmp");
    host::HostObject object = ObjectRecord(1, 1);
    const SIZE_T before = CommittedBytes();
    EXPECT_EQ(sliderra->init(&object, &settings), -1);
    const SIZE_T after = CommittedBytes();
    EXPECT_EQ(settings.thumbExtent, 7) << "no thumb bitmap was loaded";
    EXPECT_LT(after, before + 64u * 1024 * 1024)
        << "committed " << (after - before) / (1024 * 1024) << " MB more for a 60-byte file";
    for (const DibRequest& r : gRequests)
        EXPECT_LT(r.header.biWidth, 16384) << "a bitmap of the claimed size";
    sliderra->uninit(&object, &settings);
}

}  // namespace
