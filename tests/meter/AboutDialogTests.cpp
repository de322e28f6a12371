// "About Meterra", opened from the configuration dialog as a user opens it.
#include "common/Raii.h"
#include "tests/meter/DialogFixture.h"
#include "tests/meter/UrlRecorder.h"

#include <algorithm>
#include <cstring>
#include <string>

using meter::MeterSettings;

namespace {

namespace dialogs = metertest::dialogs;
using metertest::DialogFixture;
using metertest::UrlRecorder;

constexpr char kWebsite[] = "https://example.org/meterra/";

class AboutDialog : public DialogFixture {};

TEST_F(AboutDialog, OnlyItsOkButtonClosesIt) {
    MeterSettings block = defaults();
    // A copy of the whole block, for the byte comparison once both dialogs are gone.
    const MeterSettings before = block;
    runConfig(block, [&](HWND config) {
        HWND about = openAbout(config);
        // A failed ASSERT leaves only this lambda; the checks after runConfig still run.
        ASSERT_NE(about, nullptr);
        EXPECT_FALSE(IsWindowEnabled(config)) << "modal over the configuration dialog";

        dialogs::PostKey(about, VK_ESCAPE);
        dialogs::PostCloseBox(about);
        PostMessageA(about, WM_CLOSE, 0, 0);
        // The messages are only posted, so the box would still be there if it were checked at
        // once. Waiting until they have been taken makes the next check mean something.
        ASSERT_TRUE(dialogs::WaitUntilPostedTaken(about));
        EXPECT_TRUE(IsWindow(about) && IsWindowVisible(about)) << "Escape and the close box do nothing";

        dialogs::PostClick(about, IDC_ABOUT_OK);
        EXPECT_TRUE(dialogs::WaitUntilGone(about));
        EXPECT_TRUE(IsWindow(config));
        // Polled, because the owner is enabled on its own thread. The Escape that follows is meant
        // for a dialog that takes input again.
        EXPECT_TRUE(dialogs::WaitUntil("the configuration dialog enabled again",
                                       [&] { return IsWindowEnabled(config) != FALSE; }));
        // The same Escape closes the configuration dialog (as Cancel).
        dialogs::PostKey(config, VK_ESCAPE);
        EXPECT_TRUE(dialogs::WaitUntilGone(config));
    });
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
}

TEST_F(AboutDialog, OpensAtItsOwnersClientOriginAsAToolWindowWithItsIconAndText) {
    MeterSettings block = defaults();
    runConfig(block, [&](HWND config) {
        HWND about = openAbout(config);
        ASSERT_NE(about, nullptr);
        // Both start as client point 0, 0 and are mapped to the screen, so borders and captions of
        // different sizes do not matter.
        POINT configOrigin{0, 0}, aboutOrigin{0, 0};
        ClientToScreen(config, &configOrigin);
        ClientToScreen(about, &aboutOrigin);
        EXPECT_EQ(aboutOrigin.x, configOrigin.x) << "position 0, 0, not centred";
        EXPECT_EQ(aboutOrigin.y, configOrigin.y);
        EXPECT_TRUE(GetWindowLongA(about, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

        HICON icon = nullptr;
        std::string text;
        for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            // The static control's type is a number in the low style bits, not a flag, so it is
            // masked out and compared whole.
            if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                icon = reinterpret_cast<HICON>(dialogs::Send(child, STM_GETICON));
            else if (GetDlgCtrlID(child) == IDC_STATIC) {
                char caption[128] = {};
                // WM_GETTEXT counts the terminator in the size it is given, so the full buffer
                // size is right.
                dialogs::Send(child, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
                text = caption;
            }
        }
        EXPECT_NE(icon, nullptr) << "icon 108 is shown";
        // A search from the end that may start no later than 0 tests for a prefix; the text after
        // the version line is left open.
        EXPECT_EQ(text.rfind("Meterra Version 1.0 \n", 0), 0u) << text;
        dialogs::PostClick(about, IDC_ABOUT_OK);
        EXPECT_TRUE(dialogs::WaitUntilGone(about));
        dialogs::PostClick(config, IDCANCEL);
    });
}

TEST_F(AboutDialog, WebsiteButtonPaintsBlueTextCentredOnTheButtonFace) {
    MeterSettings block = defaults();
    runConfig(block, [&](HWND config) {
        HWND about = openAbout(config);
        ASSERT_NE(about, nullptr);
        HWND button = GetDlgItem(about, IDC_WEBSITE);
        RECT client{};
        GetClientRect(button, &client);
        testsupport::DibCanvas canvas(client.right, client.bottom);
        // A marker colour that the button has no reason to use: whatever keeps it was not painted.
        canvas.fill(RGB(1, 2, 3));
        // The button paints into the canvas instead of the screen, so windows lying over it cannot
        // change the result.
        dialogs::Send(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);

        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const COLORREF blue = RGB(0, 0, 255);
        EXPECT_EQ(canvas.count(RGB(1, 2, 3)), 0) << "the whole item is painted";
        // Where the font is smoothed, edge pixels blend the face into the
        // blue: every channel lies between the two.
        const auto between = [](int value, int a, int b) {
            // The face may be lighter or darker than the blue in a channel, so the ends are put in
            // order first. With a face of 240, 240, 240, the blend 120, 120, 247 passes, while
            // 120, 120, 200 fails on its blue.
            return value >= std::min(a, b) && value <= std::max(a, b);
        };
        const auto faceOrBlue = [&](COLORREF c) {
            return between(GetRValue(c), GetRValue(face), GetRValue(blue)) &&
                   between(GetGValue(c), GetGValue(face), GetGValue(blue)) &&
                   between(GetBValue(c), GetBValue(face), GetBValue(blue));
        };
        // The box of the ink starts inside out, so the first ink pixel sets all four sides. If
        // there is none, right stays -1 and the ASSERT below stops the test.
        int left = client.right, right = -1, top = client.bottom, bottom = -1;
        int others = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF c = canvas.pixel(x, y);
                if (!faceOrBlue(c)) ++others;
                // Everything that is not exactly the face counts as ink, faint edge pixels
                // included.
                if (c == face) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        EXPECT_EQ(others, 0) << "button face and blue text, nothing else";
        EXPECT_GT(canvas.count(blue), 0) << "the text is pure blue";
        ASSERT_GE(right, 0) << "some text is drawn";
        // The ink lies in the cell that "Development Website" takes in the
        // button's font, centred in the item, and fills most of its width.
        SIZE cell{};
        {
            // Measuring draws nothing; the canvas is there only for its device context.
            testsupport::DibCanvas measure(1, 1);
            const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(dialogs::Send(button, WM_GETFONT));
            // The width depends on the selected font, so the button's own font goes in before
            // measuring. Declared after the canvas, the guard is also destroyed before it.
            const common::SelectGuard select(measure.dc(), font);
            // 19 is the length of the text without its terminator.
            GetTextExtentPoint32A(measure.dc(), "Development Website", 19, &cell);
        }
        // In an item 150 wide, a cell of 100 starts at 25. The ink must then stay within 24 to
        // 126, one pixel of slack on each side, and span more than 80.
        const int cellLeft = (client.right - cell.cx) / 2, cellTop = (client.bottom - cell.cy) / 2;
        EXPECT_GE(left, cellLeft - 1);
        EXPECT_LE(right, cellLeft + cell.cx + 1);
        EXPECT_GT(right - left, cell.cx * 8 / 10);
        EXPECT_GE(top, cellTop - 1);
        EXPECT_LE(bottom, cellTop + cell.cy + 1);

        dialogs::PostClick(about, IDC_ABOUT_OK);
        EXPECT_TRUE(dialogs::WaitUntilGone(about));
        dialogs::PostClick(config, IDCANCEL);
    });
}

// The shell's real default action for web addresses, pointed for this test
// at a recorder instead of a browser.
TEST_F(AboutDialog, WebsiteButtonOpensTheAddressThroughTheShellAndTheBoxStaysOpen) {
    // Set up before the click and kept outside the lambda, so that it can still be read after the
    // dialogs have closed.
    UrlRecorder recorder("https");
    ASSERT_TRUE(recorder.installed());
    MeterSettings block = defaults();
    runConfig(block, [&](HWND config) {
        HWND about = openAbout(config);
        ASSERT_NE(about, nullptr);
        dialogs::PostClick(about, IDC_WEBSITE);
        // The click is posted and the address arrives later, so the test waits for it before it
        // looks at the box or closes it.
        EXPECT_TRUE(dialogs::WaitUntil("the address handed to the shell's web action",
                                       [&] { return !recorder.recorded().empty(); }));
        EXPECT_TRUE(IsWindow(about));
        dialogs::PostClick(about, IDC_ABOUT_OK);
        EXPECT_TRUE(dialogs::WaitUntilGone(about));
        dialogs::PostClick(config, IDCANCEL);
    });
    EXPECT_EQ(recorder.recorded(), kWebsite);
}

}  // namespace
