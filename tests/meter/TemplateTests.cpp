// The dialog templates and the icon as they sit in Meterra.dll's resources.
#include "meter/MeterDialogIds.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/DialogTemplate.h"
#include "tests/support/PluginLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Item = testsupport::DialogItem;
using Template = testsupport::DialogTemplate;

bool LoadTemplate(HMODULE module, int id, Template& out) {
    return testsupport::LoadDialogTemplate(module, id, out);
}

// The table styles are built up from these constants and compared as whole 32-bit values, so one
// extra or missing bit in the resource fails the item.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kOwnerDrawn = kChild | BS_OWNERDRAW;
constexpr uint32_t kNumberEdit = kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;
// WS_GROUP on a label starts a new group. The first label follows the last radio button in the
// table, so it also ends the run of buttons that the arrow keys move through.
constexpr uint32_t kLabel = kChild | WS_GROUP | SS_LEFT;

// Template order is the tab order.
const Item kConfigItems[] = {
    {IDOK, "Button", "OK", 124, 99, 27, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {IDCANCEL, "Button", "Cancel", 155, 99, 27, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {IDC_METER_COLOR, "Button", "", 57, 5, 29, 12, kOwnerDrawn, 0},
    {IDC_BACK_COLOR, "Button", "", 57, 19, 29, 12, kOwnerDrawn, 0},
    {IDC_LABEL_COLOR, "Button", "", 57, 33, 29, 12, kOwnerDrawn, 0},
    {IDC_POLL_DELAY, "Edit", "", 57, 50, 29, 12, kNumberEdit, 0},
    {IDC_OBJECT_WIDTH, "Edit", "", 57, 64, 29, 12, kNumberEdit, 0},
    {IDC_OBJECT_HEIGHT, "Edit", "", 57, 78, 29, 12, kNumberEdit, 0},
    {IDC_MONITOR, "ComboBox", "", 121, 6, 62, 52, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
     0},
    {IDC_FILL_GRAPH, "Button", "Fill between points", 94, 22, 74, 10,
     kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {IDC_SHOW_LABEL, "Button", "Show text label", 94, 33, 64, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX,
     0},
    {IDC_STYLE_GRAPH, "Button", "Spectrum Analyzer", 101, 53, 75, 10,
     kChild | WS_TABSTOP | BS_AUTORADIOBUTTON, 0},
    {IDC_STYLE_HORIZONTAL_BAR, "Button", "Horizontal Bar", 101, 65, 60, 10, kChild | BS_AUTORADIOBUTTON,
     0},
    {IDC_STYLE_VERTICAL_BAR, "Button", "Vertical Bar", 101, 77, 52, 10, kChild | BS_AUTORADIOBUTTON, 0},
    {IDC_STATIC, "Static", "Poll Delay(ms):", 5, 52, 47, 8, kLabel, 0},
    {IDC_STATIC, "Static", "Meter Color:", 5, 7, 39, 8, kLabel, 0},
    {IDC_STATIC, "Static", "Back Color:", 5, 21, 38, 8, kLabel, 0},
    {IDC_STATIC, "Static", "Object Width:", 5, 66, 44, 8, kLabel, 0},
    {IDC_STATIC, "Static", "Object Height:", 5, 80, 46, 8, kLabel, 0},
    {IDC_STATIC, "Static", "Monitor:", 94, 8, 26, 8, kLabel, 0},
    {IDC_STATIC, "Button", "Style", 94, 43, 89, 51, kChild | BS_GROUPBOX, 0},
    {IDC_STATIC, "Static", "Label Color:", 5, 35, 38, 8, kLabel, 0},
    {IDC_ABOUT, "Button", "About", 5, 99, 44, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
};

// For a static with SS_ICON the text is the name of an icon resource, and "#108" names it by
// number. Such a control paints the icon instead of showing the text.
const Item kAboutItems[] = {
    {IDC_ABOUT_OK, "Button", "OK", 90, 28, 22, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {IDC_WEBSITE, "Button", "development information", 4, 28, 82, 14, kOwnerDrawn | WS_TABSTOP, 0},
    {IDC_STATIC, "Static", "Meterra Version 1.0 \nCPU, memory, battery", 27, 6, 81, 17, kLabel, 0},
    {IDC_STATIC, "Static", "#108", 5, 4, 20, 20, kChild | SS_ICON, WS_EX_TRANSPARENT},
};

// Describes one expected dialog. It borrows its item table: items points at one of the constant
// arrays above and itemCount is taken with std::size from the same array, so the two must be
// changed together.
struct DialogCase {
    int id;
    const char* caption;
    int16_t cx, cy;
    uint32_t style;
    const Item* items;
    size_t itemCount;
};

// GoogleTest builds a new fixture object for each test, so the library member is constructed again
// before each body runs and destroyed after it. Resource pointers taken from the module must not
// outlive the test.
class MeterTemplates : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the module
    // handle without checking it again.
    void SetUp() override { ASSERT_TRUE(meterra.loaded()); }
    testsupport::PluginLibrary meterra{"Meterra"};
};

TEST_F(MeterTemplates, DialogsHoldExactlyTheirControlsInTabOrder) {
    // The frame bits the two dialogs share. DS_CENTER belongs to the configuration dialog alone
    // and is added in its row; the style comparison is exact, so the About box must lack it.
    constexpr uint32_t kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    const DialogCase dialogs[] = {
        {IDD_METER_CONFIG, "Meterra Config", 188, 119, kFrame | DS_CENTER, kConfigItems,
         std::size(kConfigItems)},
        {IDD_METER_ABOUT, "About Meterra", 116, 47, kFrame, kAboutItems, std::size(kAboutItems)},
    };
    for (const DialogCase& dialog : dialogs) {
        SCOPED_TRACE(dialog.caption);
        Template t;
        // A template that cannot be loaded ends the whole test here, because the checks below
        // would compare an empty structure.
        ASSERT_TRUE(LoadTemplate(meterra.module(), dialog.id, t));
        EXPECT_EQ(t.caption, dialog.caption);
        EXPECT_EQ(t.style, dialog.style);
        EXPECT_EQ(t.exStyle, static_cast<uint32_t>(WS_EX_TOOLWINDOW));
        EXPECT_EQ(std::tie(t.x, t.y, t.cx, t.cy),
                  std::make_tuple(int16_t{0}, int16_t{0}, dialog.cx, dialog.cy));
        EXPECT_EQ(t.typeface, "MS Sans Serif");
        EXPECT_EQ(t.pointSize, 8);
        EXPECT_EQ(t.menu, "");
        EXPECT_EQ(t.windowClass, "");
        // This has to be fatal: the loop below runs to the table's count and indexes the loaded
        // items with it, so a shorter template would be read past its end.
        ASSERT_EQ(t.items.size(), dialog.itemCount);
        for (size_t i = 0; i < dialog.itemCount; ++i) {
            const Item& want = dialog.items[i];
            const Item& got = t.items[i];
            // Several statics share IDC_STATIC, so the identifier alone would not tell which
            // control failed. The index and the expected text do.
            SCOPED_TRACE(::testing::Message() << "item " << i << " \"" << want.text << "\"");
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.className, want.className);
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(std::tie(got.x, got.y, got.cx, got.cy),
                      std::tie(want.x, want.y, want.cx, want.cy));
            EXPECT_EQ(got.style, want.style) << std::hex << got.style << " vs " << want.style;
            EXPECT_EQ(got.exStyle, want.exStyle);
        }
    }
}

#pragma pack(push, 2)
// One directory entry as it is stored in the group resource. With two-byte packing it takes 14
// bytes: 4 single bytes, two words, a double word and a word. Default alignment would pad it to
// 16, and from the second entry on the loop would read from the wrong offset.
struct GroupIconEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(MeterTemplates, Icon108Holds16And32PixelsIn16And256ColoursAnd48In256) {
    HMODULE module = meterra.module();
    HRSRC group =
        FindResourceA(module, MAKEINTRESOURCEA(IDI_METERRA), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    // The pointer leads into the loaded module's own image, so nothing is freed here and it stays
    // valid while the fixture holds the library.
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, group)));
    // Three words open the group: a reserved one, the type (1 for icons, 2 for cursors) and the
    // number of entries. They take 6 bytes, which is why entry i starts at 6 + 14 * i.
    uint16_t header[3];
    std::memcpy(header, data, sizeof header);
    ASSERT_EQ(header[1], 1) << "an icon, not a cursor";
    std::set<std::tuple<int, int, int>> images;  // width, height, bits per pixel
    for (int i = 0; i < header[2]; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, data + 6 + i * sizeof entry, sizeof entry);
        // The group holds descriptions; the pixels lie in separate resources, found by the entry's
        // id. Entry and bitmap header are then checked against each other.
        HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(entry.id), MAKEINTRESOURCEA(3));  // RT_ICON
        ASSERT_NE(image, nullptr);
        BITMAPINFOHEADER bitmap;
        std::memcpy(&bitmap, LockResource(LoadResource(module, image)), sizeof bitmap);
        EXPECT_EQ(bitmap.biWidth, entry.width);
        // An icon's bitmap header counts the colour rows and the mask rows together, so a 32-pixel
        // image states a height of 64.
        EXPECT_EQ(bitmap.biHeight, 2 * entry.height) << "colour bits and mask";
        EXPECT_EQ(bitmap.biBitCount, entry.bitCount);
        // The field is one byte wide, so 256 colours do not fit and are written as 0, while 4 bits
        // per pixel give 16.
        EXPECT_EQ(entry.colourCount, entry.bitCount == 4 ? 16 : 0);
        // A set makes the comparison independent of the order in which the group lists its images.
        images.insert({entry.width, entry.height, entry.bitCount});
    }
    const std::set<std::tuple<int, int, int>> expected{
        {16, 16, 4}, {32, 32, 4}, {16, 16, 8}, {32, 32, 8}, {48, 48, 8}};
    EXPECT_EQ(images, expected);
}

TEST_F(MeterTemplates, IconDrawsARoundDialOnATransparentGround) {
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        HICON icon = static_cast<HICON>(
            LoadImageA(meterra.module(), MAKEINTRESOURCEA(IDI_METERRA), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        testsupport::DibCanvas canvas(size, size);
        // The ground has to be a colour the icon does not use, since a pixel of this colour is
        // counted below as not drawn.
        const COLORREF ground = RGB(1, 254, 3);
        canvas.fill(ground);
        DrawIconEx(canvas.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(canvas.pixel(x, y), ground) << "corner " << x << "," << y;
        EXPECT_NE(canvas.pixel(size / 2, 0), ground) << "the bezel reaches the top edge";
        // At size 32 there are 1024 pixels and a full disc covers about 804 of them. The bounds
        // come to 614 and 921, so a solid square fails as surely as a nearly empty picture.
        const int drawn = size * size - canvas.count(ground);
        EXPECT_GT(drawn, size * size * 6 / 10) << "a disc fills about 3/4 of the square";
        EXPECT_LT(drawn, size * size * 9 / 10);
    }
}

}  // namespace
