// The properties dialog's template and the status sentence's string as they
// sit in Trashwatch.dll's resources.
#include "tests/support/DialogTemplate.h"
#include "tests/support/PluginLibrary.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Item = testsupport::DialogItem;
using Template = testsupport::DialogTemplate;

bool LoadTemplate(HMODULE module, int id, Template& out) {
    return testsupport::LoadDialogTemplate(module, id, out);
}

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// Left-aligned static texts; a group starts at each, as the resource
// compiler writes them.
constexpr uint32_t kLabel = kChild | WS_GROUP | SS_LEFT;
// ES_NUMBER lets only digits be typed, so a minus sign or a decimal point cannot be entered from
// the keyboard.
constexpr uint32_t kNumberEdit = kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;
// UDS_SETBUDDYINT makes the up-down write its position into the edit beside it, and
// UDS_NOTHOUSANDS keeps separators out of that text: 1000 appears as "1000", which still reads
// back as one plain number.
constexpr uint32_t kSpin =
    kChild | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// An automatic check box flips its own mark when clicked, so the dialog procedure only has to read
// the state.
constexpr uint32_t kCheckBox = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr const char* kSpinClass = "msctls_updown32";

// The creation order, which each up-down's automatic buddy depends on: it
// takes the control created just before it. The numbers are the ones the
// dialog procedure and its users know.
const Item kPropertiesItems[] = {
    {1012, "Static", "?", 7, 7, 181, 24, kLabel, 0},
    {-1, "Static", "", 7, 35, 181, 1, kChild | SS_ETCHEDHORZ, 0},
    {-1, "Static", "Check Interval (secs):", 7, 44, 70, 8, kLabel, 0},
    {1002, "Edit", "", 84, 43, 40, 12, kNumberEdit, 0},
    {1003, kSpinClass, "Spin1", 121, 43, 11, 14, kSpin, 0},
    {-1, "Static", "Refresh Interval (secs):", 7, 60, 74, 8, kLabel, 0},
    {1010, "Edit", "", 84, 58, 40, 12, kNumberEdit, 0},
    {1011, kSpinClass, "Spin1", 121, 55, 11, 14, kSpin, 0},
    {-1, "Button", "Bin Overflow Notification", 7, 75, 181, 75, kChild | BS_GROUPBOX, 0},
    {1004, "Button", "Notify When Bin Exceeds Critical Limit", 17, 87, 135, 10, kCheckBox, 0},
    {1005, "Button", "Notify When Bin Exceeds Warning Limit", 17, 99, 141, 10, kCheckBox, 0},
    {-1, "Static", "Critical Limit (MB):", 17, 115, 56, 8, kLabel, 0},
    {1006, "Edit", "", 84, 113, 40, 12, kNumberEdit, 0},
    {1007, kSpinClass, "Spin1", 121, 113, 11, 14, kSpin, 0},
    {-1, "Static", "Warning Limit (MB):", 17, 130, 62, 8, kLabel, 0},
    {1008, "Edit", "", 84, 128, 40, 12, kNumberEdit, 0},
    {1009, kSpinClass, "Spin2", 121, 128, 11, 14, kSpin, 0},
    {IDOK, "Button", "OK", 84, 156, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {IDCANCEL, "Button", "Cancel", 138, 156, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
};

// Each test gets its own fixture and so loads the library anew. A failed load stops in SetUp,
// before a test body could use the module.
class WatcherTemplates : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(trashwatch.loaded()); }
    testsupport::PluginLibrary trashwatch{"Trashwatch"};
};

// Styles are compared whole, not bit by bit, so an extra style fails the test just as a missing
// one does. The items are compared by position, which makes a changed creation order a failure
// even when every control is still present.
TEST_F(WatcherTemplates, ThePropertiesDialogHoldsExactlyItsControlsInCreationOrder) {
    Template t;
    ASSERT_TRUE(LoadTemplate(trashwatch.module(), 102, t)) << "dialog 102, an extended template";
    EXPECT_EQ(t.caption, "Trashwatch Properties");
    EXPECT_EQ(t.style, static_cast<uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                             DS_SETFOREGROUND | DS_3DLOOK | DS_SETFONT))
        << std::hex << t.style;
    EXPECT_EQ(t.exStyle, static_cast<uint32_t>(WS_EX_CONTEXTHELP)) << "the context-help button";
    // Position and size in dialog units, which scale with the dialog's font, not in pixels.
    EXPECT_EQ(std::tie(t.x, t.y, t.cx, t.cy),
              std::make_tuple(int16_t{0}, int16_t{0}, int16_t{195}, int16_t{177}));
    EXPECT_EQ(t.typeface, "MS Sans Serif");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.menu, "");
    EXPECT_EQ(t.windowClass, "");
    // This has to be an assertion that ends the test: the loop below uses the template's own item
    // count to index kPropertiesItems, and a longer template would read past its end.
    ASSERT_EQ(t.items.size(), std::size(kPropertiesItems));
    for (size_t i = 0; i < t.items.size(); ++i) {
        const Item& want = kPropertiesItems[i];
        const Item& got = t.items[i];
        // Several items share the id -1 and some have no text, so the index is what identifies a
        // failing one.
        SCOPED_TRACE(::testing::Message() << "item " << i << " \"" << want.text << "\"");
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.className, want.className);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(std::tie(got.x, got.y, got.cx, got.cy), std::tie(want.x, want.y, want.cx, want.cy));
        EXPECT_EQ(got.style, want.style) << std::hex << got.style << " vs " << want.style;
        EXPECT_EQ(got.exStyle, want.exStyle);
    }
}

TEST_F(WatcherTemplates, StringOneIsTheStatusSentencesFormat) {
    char text[256] = {};
    // LoadStringA returns the number of characters copied, and 0 when the string is missing. It
    // cuts a longer string to fit the buffer, so 256 has to stay above the sentence's length for
    // the comparison to see all of it.
    EXPECT_GT(LoadStringA(trashwatch.module(), 1, text, sizeof text), 0);
    // The order and types of the placeholders are part of the contract: %g takes a double and each
    // %i an int, so code that formats with this string must pass the megabytes, the object count,
    // the critical percentage and the warning percentage in exactly that order.
    EXPECT_STREQ(
        text,
        "All local bins are currently holding %g megabytes of data in %i object(s), which is %i "
        "percent of your critical limit and %i percent of your warning limit.");
}

}  // namespace
