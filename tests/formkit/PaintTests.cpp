// Pictures from bitmap files and the canvas that draws them, read back from a
// DIB section pixel by pixel.
#include "formkit/Canvas.h"
#include "formkit/Picture.h"

#include "tests/formkit/TempFiles.h"
#include "tests/support/DibCanvas.h"

#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using formkittest::BitmapBytes;
using formkittest::Store16;
using formkittest::Store32;

// Each pixel says where it is: red x, green y, blue 77.
COLORREF Where(int x, int y) { return RGB(x, y, 77); }

TEST(Picture, LoadsABitmapFileByItsExtension) {
    formkittest::TempFolder folder;
    folder.write("a.bmp", BitmapBytes(6, 4, Where));
    // The upper-case name shows that the extension is matched without regard to case. A 3-pixel
    // row is 9 bytes, padded to 12.
    folder.write("B.BMP", BitmapBytes(3, 9, Where));
    formkit::Picture picture;
    EXPECT_TRUE(picture.empty());
    EXPECT_TRUE(picture.loadFromFile(folder.path("a.bmp")));
    EXPECT_EQ(picture.width(), 6);
    EXPECT_EQ(picture.height(), 4);
    EXPECT_TRUE(picture.loadFromFile(folder.path("B.BMP")));
    EXPECT_EQ(picture.width(), 3);
    EXPECT_EQ(picture.height(), 9);
}

TEST(Picture, AFailedLoadKeepsThePreviousImage) {
    formkittest::TempFolder folder;
    folder.write("good.bmp", BitmapBytes(5, 5, Where));
    const std::string good = BitmapBytes(5, 5, Where);
    // Thirty bytes end inside the 40-byte info header, which starts at 14 and runs to 54.
    folder.write("short.bmp", good.substr(0, 30));
    folder.write("garbage.bmp", std::string(200, 'x'));
    std::string lying = good;
    // With the next byte this makes the little-endian width 0x7F7F, or 32639, while the file still
    // holds five rows of 16 bytes.
    lying[18] = '\x7f';  // width 127 with pixels for 5
    lying[19] = '\x7f';
    folder.write("lying.bmp", lying);
    folder.write("empty.bmp", "");
    folder.write("picture.png", good);  // a bitmap, but not by its name
    // A directory with the right extension: the name alone must not make a load succeed.
    CreateDirectoryA(folder.path("folder.bmp").c_str(), nullptr);

    formkit::Picture picture;
    ASSERT_TRUE(picture.loadFromFile(folder.path("good.bmp")));
    const HBITMAP before = picture.bitmap();
    const char* failing[] = {"missing.bmp", "short.bmp",  "garbage.bmp", "lying.bmp",   "empty.bmp",
                             "picture.png", "folder.bmp", "<None>",      "noextension", ""};
    for (const char* name : failing) {
        EXPECT_FALSE(picture.loadFromFile(folder.path(name))) << name;
        // The same handle must still be there, so a failed load may not release or replace the old
        // bitmap before the new one is known to be good.
        EXPECT_EQ(picture.bitmap(), before) << name;
        EXPECT_EQ(picture.width(), 5) << name;
    }
    formkit::Picture fresh;
    EXPECT_FALSE(fresh.loadFromFile(folder.path("missing.bmp")));
    EXPECT_TRUE(fresh.empty());
}

// The forms a bitmap file takes besides 24 bits bottom-up.
std::string TopDown32(int w, int h) {
    std::string s(54 + 4 * w * h, '\0');
    s[0] = 'B', s[1] = 'M';
    // The negative height marks the rows as top-down, so row y is stored at y * w without turning
    // it over. Rows of 4 * w bytes need no padding.
    Store32(s, 10, 54), Store32(s, 14, 40), Store32(s, 18, w), Store32(s, 22, static_cast<uint32_t>(-h));
    Store16(s, 26, 1), Store16(s, 28, 32);
    // Stored low byte first, the value gives blue, green, red, 0: for x = 2, y = 1 it is
    // 0x0002014D, written 4D 01 02 00.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Store32(s, 54 + 4 * (y * w + x), (x << 16) | (y << 8) | 77);
    return s;
}
std::string TwoColours8(int w, int h) {  // palette of 2, pixel index x % 2
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 8.
    const int stride = (w + 3) & ~3;
    std::string s(54 + 8 + stride * h, '\0');
    s[0] = 'B', s[1] = 'M';
    // The pixels start at 62: 54 bytes of headers and two palette entries of 4.
    Store32(s, 10, 62), Store32(s, 14, 40), Store32(s, 18, w), Store32(s, 22, h);
    Store16(s, 26, 1), Store16(s, 28, 8), Store32(s, 46, 2);
    Store32(s, 54, 0x0000FF), Store32(s, 58, 0x00FF00);  // blue, green (BGRX)
    // All rows are alike, so the bottom-up order makes no difference here.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s[62 + y * stride + x] = static_cast<char>(x % 2);
    return s;
}
std::string Core24(int w, int h) {
    const std::string modern = BitmapBytes(w, h, Where);
    // Keeps the 14-byte file header and 12 bytes of room for the core header, then joins the
    // pixels directly behind them. Those 12 bytes are wholly overwritten below.
    std::string s = modern.substr(0, 26) + modern.substr(54);
    // In this header width and height have 16 bits each, so the later fields sit at other offsets
    // than in the 40-byte one, and the pixels start at 14 + 12 = 26.
    Store32(s, 10, 26), Store32(s, 14, 12), Store16(s, 18, static_cast<uint16_t>(w)),
        Store16(s, 20, static_cast<uint16_t>(h));
    Store16(s, 22, 1), Store16(s, 24, 24);
    return s;
}

TEST(Picture, ReadsTheUsualFormsOfBitmapFile) {
    formkittest::TempFolder folder;
    folder.write("top.bmp", TopDown32(7, 3));
    folder.write("pal.bmp", TwoColours8(5, 2));
    folder.write("core.bmp", Core24(4, 6));
    const struct {
        const char* name;
        int w, h;
        std::function<COLORREF(int, int)> pixel;
    } cases[] = {
        {"top.bmp", 7, 3, Where},
        {"pal.bmp", 5, 2, [](int x, int) { return x % 2 ? RGB(0, 255, 0) : RGB(0, 0, 255); }},
        {"core.bmp", 4, 6, Where},
    };
    for (const auto& c : cases) {
        formkit::Picture picture;
        ASSERT_TRUE(picture.loadFromFile(folder.path(c.name))) << c.name;
        EXPECT_EQ(picture.width(), c.w) << c.name;
        EXPECT_EQ(picture.height(), c.h) << c.name;
        testsupport::DibCanvas dib(c.w, c.h);
        formkit::Canvas(dib.dc()).draw(0, 0, picture);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(dib.pixel(x, y), c.pixel(x, y)) << c.name << " " << x << "," << y;
    }
}

// A damaged file is refused, never read past its end.
TEST(Picture, RefusesBitmapFilesWhoseSizesDoNotFit) {
    // The whole file is 54 + 5 * 16 = 134 bytes. Six rows would need 96 bytes of pixels where 80
    // exist, and 80 bytes from offset 60 would end at 140.
    const std::string good = BitmapBytes(5, 5, Where);  // 15 + 1 bytes a row
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"not BM", [](std::string& s) { s[1] = 'A'; }},
        {"wider than its pixels", [](std::string& s) { Store32(s, 18, 0x7F7F); }},
        {"taller than its pixels", [](std::string& s) { Store32(s, 22, 6); }},
        {"huge width", [](std::string& s) { Store32(s, 18, 0x7FFFFFFF); }},
        {"zero width", [](std::string& s) { Store32(s, 18, 0); }},
        {"zero height", [](std::string& s) { Store32(s, 22, 0); }},
        {"most negative height", [](std::string& s) { Store32(s, 22, 0x80000000u); }},
        {"pixels beyond the end", [](std::string& s) { Store32(s, 10, 60); }},
        {"offset beyond the end", [](std::string& s) { Store32(s, 10, 0xFFFFFFF0u); }},
        {"header beyond the end", [](std::string& s) { Store32(s, 14, 0xFFFFFFF0u); }},
        {"odd header size", [](std::string& s) { Store32(s, 14, 20); }},
        {"two planes", [](std::string& s) { Store16(s, 26, 2); }},
        {"seven bits", [](std::string& s) { Store16(s, 28, 7); }},
        {"run-length top-down",
         [](std::string& s) {
             // Eight bits and BI_RLE8 agree with each other; the height of -5 is what run-length
             // data may not have, since compressed rows must be bottom-up.
             Store16(s, 28, 8), Store32(s, 30, BI_RLE8), Store32(s, 22, static_cast<uint32_t>(-5));
         }},
        {"palette beyond the end", [](std::string& s) { Store16(s, 28, 8), Store32(s, 46, 200); }},
        {"bit fields of 24 bits", [](std::string& s) { Store32(s, 30, BI_BITFIELDS); }},
        {"cut in the pixels", [](std::string& s) { s.resize(s.size() - 1); }},
        {"cut in the header", [](std::string& s) { s.resize(30); }},
    };
    formkittest::TempFolder folder;
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so the damage does not add up.
        std::string bytes = good;
        c.damage(bytes);
        folder.write("damaged.bmp", bytes);
        formkit::Picture picture;
        EXPECT_FALSE(picture.loadFromFile(folder.path("damaged.bmp"))) << c.what;
        EXPECT_TRUE(picture.empty()) << c.what;
    }
}

TEST(Picture, SurvivesRandomlyDamagedHeaders) {
    std::mt19937 random(testsupport::FuzzSeed(4242));
    const std::string sources[] = {BitmapBytes(5, 5, Where), TopDown32(3, 3), TwoColours8(4, 2),
                                   Core24(2, 2)};
    formkittest::TempFolder folder;
    int loaded = 0;
    const int rounds = testsupport::ScaledCount(1500);
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = sources[round % 4];
        // Three hits within the first 70 bytes reach the headers and what follows them closely.
        // The minimum is needed because the core file has only 26 + 16 = 42 bytes.
        for (int e = 0; e < 3; ++e)
            bytes[random() % std::min<size_t>(bytes.size(), 70)] = static_cast<char>(random());
        // About one file in four is also cut, to anything from 0 bytes to one less than its
        // length.
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        folder.write("fuzz.bmp", bytes);
        formkit::Picture picture;
        if (picture.loadFromFile(folder.path("fuzz.bmp"))) {
            ++loaded;
            // Drawing puts the pixels of an accepted file to use, so a wrong size that got through
            // the load can show here.
            testsupport::DibCanvas dib(8, 8);
            formkit::Canvas(dib.dc()).draw(0, 0, picture);
        }
    }
    // Without this the test would also pass if every file were refused and nothing were ever
    // drawn.
    EXPECT_GT(loaded, 0);
}

TEST(Canvas, DrawsAPictureUnscaledAtAPointAndCutsAtTheEdges) {
    formkittest::TempFolder folder;
    folder.write("p.bmp", BitmapBytes(8, 6, Where));
    formkit::Picture picture;
    ASSERT_TRUE(picture.loadFromFile(folder.path("p.bmp")));

    // The last two places cut the picture: at (-4, -3) its right 4 columns and lower 3 rows
    // remain, at (15, 10) its left 5 columns and upper 2 rows.
    const struct { int x, y; } places[] = {{0, 0}, {3, 2}, {-4, -3}, {15, 10}};
    for (const auto& at : places) {
        testsupport::DibCanvas dib(20, 12);
        // The picture's blue is 77 throughout, so this background cannot be mistaken for one of
        // its pixels.
        dib.fill(RGB(1, 1, 1));
        formkit::Canvas canvas(dib.dc());
        canvas.draw(at.x, at.y, picture);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                // Canvas coordinates turned back into picture coordinates: drawn at (3, 2), canvas
                // pixel (5, 6) must show picture pixel (2, 4).
                const int px = x - at.x, py = y - at.y;
                const bool inside = px >= 0 && px < 8 && py >= 0 && py < 6;
                ASSERT_EQ(dib.pixel(x, y), inside ? Where(px, py) : RGB(1, 1, 1))
                    << "drawn at " << at.x << "," << at.y << ", pixel " << x << "," << y;
            }
    }
    testsupport::DibCanvas dib(4, 4);
    dib.fill(RGB(1, 1, 1));
    formkit::Canvas canvas(dib.dc());
    canvas.draw(0, 0, formkit::Picture());
    EXPECT_EQ(dib.count(RGB(1, 1, 1)), 16) << "an empty picture draws nothing";
}

TEST(Canvas, FramesARectangleWithTheBrushColour) {
    testsupport::DibCanvas dib(10, 8);
    dib.fill(RGB(9, 9, 9));
    formkit::Canvas canvas(dib.dc());
    canvas.setBrushColor(RGB(0, 0, 0));
    canvas.frameRect(RECT{0, 0, 10, 8});
    // Two full rows of 10 and the 6 remaining pixels of each side column, so the corners count
    // once: 32.
    EXPECT_EQ(dib.count(RGB(0, 0, 0)), 2 * 10 + 2 * 6);
    EXPECT_EQ(dib.count(RGB(9, 9, 9), 1, 1, 9, 7), 8 * 6);
    // The rectangle's right and bottom are exclusive, so (9, 7) is its last corner.
    EXPECT_EQ(dib.pixel(9, 7), RGB(0, 0, 0));
    EXPECT_EQ(canvas.brushColor(), RGB(0, 0, 0));
}

}  // namespace
