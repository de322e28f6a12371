// Run-length-compressed bitmap files (RLE8 and RLE4), made here byte by byte:
// a well-formed one draws exactly the picture of its uncompressed twin; a
// damaged one draws what was decoded before the damage, clipped to the
// bitmap, and is never read past its end.
#include "formkit/BitmapFile.h"
#include "formkit/Canvas.h"
#include "formkit/Picture.h"

#include "tests/formkit/TempFiles.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using formkittest::Store16;
using formkittest::Store32;

constexpr COLORREF kPalette[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// A bitmap file of the given bits and compression whose colour table starts
// with the four colours above (the header claims colourCount, the table holds
// as many as the bits can index, at most that many), then the pixel data.
std::string BitmapFile(int w, int h, int bits, uint32_t compression, const std::string& data,
                       uint32_t colourCount = 4) {
    const uint32_t entries = std::min<uint32_t>(colourCount, 1u << bits);
    std::string s(54 + 4 * entries, '\0');
    s[0] = 'B', s[1] = 'M';
    Store32(s, 10, static_cast<uint32_t>(s.size())), Store32(s, 14, 40), Store32(s, 18, w),
        Store32(s, 22, h);
    Store16(s, 26, 1), Store16(s, 28, static_cast<uint16_t>(bits)), Store32(s, 30, compression);
    Store32(s, 34, static_cast<uint32_t>(data.size())), Store32(s, 46, colourCount);
    for (uint32_t i = 0; i < entries && i < 4; ++i)
        Store32(s, 54 + 4 * i,
                (GetRValue(kPalette[i]) << 16) | (GetGValue(kPalette[i]) << 8) | GetBValue(kPalette[i]));
    Store32(s, 2, static_cast<uint32_t>(s.size() + data.size()));
    return s + data;
}

// The uncompressed twin: rows bottom-up, index(x, y) with y counted from the top.
std::string Uncompressed(int w, int h, int bits, const std::vector<std::vector<int>>& rows) {
    const int stride = ((w * bits + 31) / 32) * 4;
    std::string data(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = rows[y][x];
            char& byte = data[(h - 1 - y) * stride + (bits == 8 ? x : x / 2)];
            if (bits == 8)
                byte = static_cast<char>(v);
            else
                byte = static_cast<char>(x % 2 ? (byte & 0xF0) | v : (byte & 0x0F) | (v << 4));
        }
    return BitmapFile(w, h, bits, BI_RGB, data);
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// What the file draws; "refused" when it does not load.
std::vector<std::vector<COLORREF>> Drawn(const std::string& bytes, int w, int h, bool* loaded) {
    formkittest::TempFolder folder;
    folder.write("rle.bmp", bytes);
    formkit::Picture picture;
    *loaded = picture.loadFromFile(folder.path("rle.bmp"));
    std::vector<std::vector<COLORREF>> pixels(h, std::vector<COLORREF>(w, RGB(9, 9, 9)));
    if (!*loaded) return pixels;
    EXPECT_EQ(picture.width(), w);
    EXPECT_EQ(picture.height(), h);
    testsupport::DibCanvas dib(w, h);
    formkit::Canvas(dib.dc()).draw(0, 0, picture);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[y][x] = dib.pixel(x, y);
    return pixels;
}

std::vector<std::vector<COLORREF>> Colours(const std::vector<std::vector<int>>& rows) {
    std::vector<std::vector<COLORREF>> pixels;
    for (const auto& row : rows) {
        pixels.emplace_back();
        for (int v : row) pixels.back().push_back(kPalette[v]);
    }
    return pixels;
}

// 6 x 3, top row first.
const std::vector<std::vector<int>> kPicture = {
    {1, 1, 1, 2, 3, 0}, {3, 3, 3, 3, 3, 3}, {2, 1, 2, 1, 0, 0}};

struct Case {
    const char* what;
    int bits;
    std::string data;                    // rows bottom-up, as the format stores them
    std::vector<std::vector<int>> rows;  // what must be drawn, top row first (0: not decoded)
};

TEST(RunLength, WellFormedFilesDrawExactlyTheirUncompressedPicture) {
    const Case cases[] = {
        {"RLE8 runs and an absolute run", 8,
         Bytes({1, 2, 1, 1, 0, 3, 2, 1, 0, 0,
                1, 0, 0, 0,                      // bottom row: 2, 1, absolute 2 1 0 (padded), 0
                6, 3, 0, 0,                      // middle row: six 3
                3, 1, 1, 2, 1, 3, 1, 0, 0, 1}),  // top row: 1 1 1, 2, 3, 0; end of bitmap
         kPicture},
        {"RLE8 rows ended early by end of line and end of bitmap", 8,
         Bytes({1, 2, 1, 1, 1, 2, 1, 1, 0, 0,          // bottom row: 2 1 2 1, the rest by end of line
                6, 3, 0, 0, 3, 1, 1, 2, 1, 3, 0, 1}),  // top: 1 1 1 2 3, the last by end of bitmap
         kPicture},
        {"RLE8 whose delta skips a row",
         8,
         Bytes(
             {0, 2, 0, 1, 6, 3, 0, 0, 3, 1, 1, 2, 1, 3, 0, 1}),  // delta (0, 1): the bottom row stays 0
         {{1, 1, 1, 2, 3, 0}, {3, 3, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 0}}},
        {"RLE4 runs and an absolute run", 4,
         Bytes({4, 0x21, 2, 0, 0,    0,                   // bottom: 2 1 2 1, then 0 0
                6, 0x33, 0, 0,                            // middle: six 3
                3, 0x11, 0, 3, 0x23, 0x00, 0, 0, 0, 1}),  // top: 1 1 1, absolute 2 3 0
         kPicture},
    };
    for (const Case& c : cases) {
        bool loaded = false, twinLoaded = false;
        const auto drawn =
            Drawn(BitmapFile(6, 3, c.bits, c.bits == 8 ? BI_RLE8 : BI_RLE4, c.data), 6, 3, &loaded);
        const auto twin = Drawn(Uncompressed(6, 3, c.bits, c.rows), 6, 3, &twinLoaded);
        ASSERT_TRUE(loaded) << c.what;
        ASSERT_TRUE(twinLoaded) << c.what;
        EXPECT_EQ(drawn, twin) << c.what;
        EXPECT_EQ(drawn, Colours(c.rows)) << c.what;
    }
}

TEST(RunLength, DamagedFilesDrawWhatWasDecodedClippedToTheBitmap) {
    const Case cases[] = {
        {"an RLE8 run past the row end",
         8,
         Bytes({9, 1, 0, 0, 2, 2, 0, 1}),
         {{0, 0, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}}},
        {"an RLE8 absolute run past the row end",
         8,
         Bytes({0, 8, 1, 2, 3, 1, 2, 3, 1, 2, 0, 0, 1, 3, 0, 1}),
         {{0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}, {1, 2, 3, 1, 2, 3}}},
        {"an RLE8 delta past the bottom",
         8,
         Bytes({6, 2, 0, 0, 0, 2, 1, 9, 6, 3, 0, 1}),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {2, 2, 2, 2, 2, 2}}},
        {"an RLE8 delta past the row end",
         8,
         Bytes({0, 2, 30, 0, 2, 1, 0, 0, 6, 3, 0, 1}),
         {{0, 0, 0, 0, 0, 0}, {3, 3, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 0}}},
        {"RLE8 rows beyond the bottom",
         8,
         Bytes({6, 1, 0, 0, 6, 2, 0, 0, 6, 3, 0, 0, 6, 1, 0, 0, 6, 2, 0, 1}),
         {{3, 3, 3, 3, 3, 3}, {2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}}},
        {"RLE8 cut in a run",
         8,
         Bytes({6, 1, 0, 0, 6}),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}}},
        {"RLE8 cut in an absolute run",
         8,
         Bytes({6, 1, 0, 0, 0, 6, 2, 3}),
         {{0, 0, 0, 0, 0, 0}, {2, 3, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}}},
        {"RLE8 cut in a delta",
         8,
         Bytes({6, 1, 0, 0, 0, 2, 1}),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}}},
        {"RLE8 without an end",
         8,
         Bytes({6, 1}),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}}},
        {"RLE8 with no data at all",
         8,
         Bytes({}),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
        {"an RLE4 run past the row end",
         4,
         Bytes({11, 0x12, 0, 1}),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 2, 1, 2, 1, 2}}},
        {"an RLE4 absolute run past the row end and cut",
         4,
         Bytes({0, 9, 0x12, 0x31, 0x23}),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 2, 3, 1, 2, 3}}},
        {"RLE4 with a delta past the bottom",
         4,
         Bytes({6, 0x33, 0, 0, 0, 2, 0, 7, 6, 0x11}),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {3, 3, 3, 3, 3, 3}}},
    };
    for (const Case& c : cases) {
        bool loaded = false;
        const auto drawn =
            Drawn(BitmapFile(6, 3, c.bits, c.bits == 8 ? BI_RLE8 : BI_RLE4, c.data), 6, 3, &loaded);
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(drawn, Colours(c.rows)) << c.what;
    }
}

// Runs far longer than their row: the picture is the row filled, and the
// decoder's work is bounded by the picture's pixels, not by the run lengths.
TEST(RunLength, LongRunsCostNoMoreStepsThanThePicturesPixels) {
    const auto repeated = [](const std::string& pair, int times, const std::string& end) {
        std::string data;
        for (int i = 0; i < times; ++i) data += pair;
        return data + end;
    };
    const struct {
        const char* what;
        int bits;
        std::string data;
        std::vector<std::vector<int>> rows;
    } cases[] = {
        {"RLE8 rows of 2000 runs of 255",
         8,
         repeated(repeated(Bytes({255, 1}), 2000, Bytes({0, 0})), 3, Bytes({0, 1})),
         {{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}}},
        {"RLE4 rows of 2000 runs of 255",
         4,
         repeated(repeated(Bytes({255, 0x12}), 2000, Bytes({0, 0})), 3, Bytes({0, 1})),
         {{1, 2, 1, 2, 1, 2}, {1, 2, 1, 2, 1, 2}, {1, 2, 1, 2, 1, 2}}},
        {"RLE8 runs of 255 after a delta past the row end",
         8,
         Bytes({6, 3, 0, 0, 6, 3, 0, 0, 0, 2, 9, 0}) + repeated(Bytes({255, 2}), 3000, Bytes({0, 1})),
         {{0, 0, 0, 0, 0, 0}, {3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}}},
    };
    for (const auto& c : cases) {
        const std::string bytes = BitmapFile(6, 3, c.bits, c.bits == 8 ? BI_RLE8 : BI_RLE4, c.data);
        bool loaded = false;
        EXPECT_EQ(Drawn(bytes, 6, 3, &loaded), Colours(c.rows)) << c.what;
        EXPECT_TRUE(loaded) << c.what;
        formkittest::TempFolder folder;
        folder.write("long.bmp", bytes);
        uint64_t steps = 0;
        EXPECT_TRUE(static_cast<bool>(formkit::ReadBitmapFile(folder.path("long.bmp"), &steps)))
            << c.what;
        EXPECT_GT(steps, 0u) << c.what;
        EXPECT_LE(steps, 6u * 3u) << c.what;
    }
}

TEST(RunLength, AColourCountBeyondTheBitsIsClampedNotRefused) {
    // 8 bits claiming 300 colours, 4 bits claiming 17, 1 bit claiming 3: the
    // table holds what the bits can index; the rest of the file follows it.
    const struct {
        int bits;
        uint32_t claimed;
        std::string data;
    } cases[] = {
        {8, 300, Bytes({6, 3, 0, 0, 6, 3, 0, 0, 6, 3, 0, 1})},
        {4, 17, Bytes({6, 0x33, 0, 0, 6, 0x33, 0, 0, 6, 0x33, 0, 1})},
    };
    for (const auto& c : cases) {
        const std::string bytes =
            BitmapFile(6, 3, c.bits, c.bits == 8 ? BI_RLE8 : BI_RLE4, c.data, c.claimed);
        bool loaded = false;
        const auto drawn = Drawn(bytes, 6, 3, &loaded);
        ASSERT_TRUE(loaded) << c.bits << " bits claiming " << c.claimed;
        EXPECT_EQ(drawn, Colours({{3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}}));
    }
    const std::string mono = BitmapFile(8, 1, 1, BI_RGB, Bytes({0xAA, 0, 0, 0}), 3);
    bool loaded = false;
    const auto drawn = Drawn(mono, 8, 1, &loaded);
    ASSERT_TRUE(loaded) << "1 bit claiming 3 colours";
    EXPECT_EQ(drawn[0][0], kPalette[1]);
    EXPECT_EQ(drawn[0][1], kPalette[0]);
}

// Random damage over run-length data: a file may load or not, and whatever
// loads draws; nothing is read or written outside its buffer (a fault would
// end the suite).
TEST(RunLength, SurvivesRandomlyDamagedRuns) {
    std::mt19937 random(testsupport::FuzzSeed(777));
    formkittest::TempFolder folder;
    const int rounds = testsupport::ScaledCount(1500);
    for (int round = 0; round < rounds; ++round) {
        const int bits = round % 2 ? 8 : 4;
        std::string data(random() % 64, '\0');
        for (char& byte : data) byte = static_cast<char>(random() % 4 == 0 ? 0 : random() % 12);
        std::string bytes =
            BitmapFile(1 + random() % 9, 1 + random() % 9, bits, bits == 8 ? BI_RLE8 : BI_RLE4, data);
        if (random() % 3 == 0) Store32(bytes, 34, random());  // a size that lies
        folder.write("fuzz.bmp", bytes);
        formkit::Picture picture;
        if (picture.loadFromFile(folder.path("fuzz.bmp"))) {
            testsupport::DibCanvas dib(10, 10);
            formkit::Canvas(dib.dc()).draw(0, 0, picture);
        }
    }
}

}  // namespace
