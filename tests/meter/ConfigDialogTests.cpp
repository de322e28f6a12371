// "Meterra Config" driven as a user drives it, through the real DLL, while
// TSConfig blocks the host's thread.
#include "tests/meter/DialogFixture.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <string>

using meter::MeterSettings;
using namespace std::chrono_literals;

namespace {

namespace dialogs = metertest::dialogs;
using metertest::AnsweringHost;
using metertest::DialogFixture;
using metertest::kConfigCaption;

// Adds two readers of what the dialog shows: a swatch's painted colour and the one selected style
// button.
class ConfigDialog : public DialogFixture {
protected:
    // What a swatch shows: the button paints itself into our canvas.
    static COLORREF swatchInterior(HWND dialog, int swatch, COLORREF* corner = nullptr) {
        HWND button = GetDlgItem(dialog, swatch);
        RECT client{};
        GetClientRect(button, &client);
        testsupport::DibCanvas canvas(client.right, client.bottom);
        // The marker shows through wherever the button leaves its canvas unpainted.
        canvas.fill(RGB(1, 2, 3));
        dialogs::Send(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
        // The corner lies on the outline, while the middle pixel returned below lies well inside
        // it. One painting therefore answers for both.
        if (corner) *corner = canvas.pixel(0, 0);
        return canvas.pixel(client.right / 2, client.bottom / 2);
    }
    // Gives 0 when no button is checked and the button's id when exactly one is. A second one
    // turns the result to -1, and a third leaves it there, so a broken group can never pass for a
    // valid choice.
    static int checkedStyleButton(HWND dialog) {
        int checked = 0;
        for (int id : {IDC_STYLE_GRAPH, IDC_STYLE_HORIZONTAL_BAR, IDC_STYLE_VERTICAL_BAR})
            if (dialogs::Checked(dialog, id)) checked = checked ? -1 : id;
        return checked;  // -1 if more than one
    }
};

// One opening state: `change` alters a default block, and the other fields say what the dialog
// must then show.
struct OpeningCase {
    const char* name;
    std::function<void(MeterSettings&)> change;
    const char* pollDelay;
    const char* width;
    const char* height;
    int styleButton;  // 0: none selected
    bool fillGraph;
    bool showLabel;
    const char* monitor;  // "" when the list has no selection
};

TEST_F(ConfigDialog, OpensShowingTheBlockAndCancelLeavesItUntouched) {
    const OpeningCase cases[] = {
        {"defaults", [](MeterSettings&) {}, "300", "60", "60", IDC_STYLE_GRAPH, true, true, "CPU"},
        {"no style, flags other than 1, battery",
         [](MeterSettings& s) {
             // No button stands for style 0, so none may be selected.
             s.style = 0;
             s.fillGraph = 0;
             // Any value other than zero ticks the box, and since Cancel stores nothing, the 7
             // must survive as 7 rather than become 1.
             s.showLabel = 7;
             s.monitor = meter::MONITOR_BATTERY;
             s.width = 120;
             s.height = 30;
             s.pollDelay = 1000;
         },
         "1000", "120", "30", 0, false, true, "Battery"},
        {"vertical bar, memory",
         [](MeterSettings& s) {
             s.style = meter::STYLE_VERTICAL_BAR;
             s.monitor = meter::MONITOR_MEMORY;
             s.showLabel = 0;
         },
         "300", "60", "60", IDC_STYLE_VERTICAL_BAR, true, false, "Memory"},
        {"horizontal bar, no monitor kind, words shown unsigned",
         [](MeterSettings& s) {
             s.style = meter::STYLE_HORIZONTAL_BAR;
             // There are only three kinds, so 7 selects nothing and the selected text is empty.
             s.monitor = 7;
             // The edit shows the 32 bits unsigned: -1 appears as 4294967295, the same text as the
             // poll delay of 0xFFFFFFFF.
             s.width = -1;
             s.pollDelay = 0xFFFFFFFFu;
         },
         "4294967295", "4294967295", "60", IDC_STYLE_HORIZONTAL_BAR, true, true, ""},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeterSettings block = defaults();
        c.change(block);
        // Copied after the change, so the comparison is with the block as the dialog received it.
        const MeterSettings before = block;
        const int32_t result = runConfig(block, [&](HWND dialog) {
            EXPECT_EQ(dialogs::Text(dialog, IDC_POLL_DELAY), c.pollDelay);
            EXPECT_EQ(dialogs::Text(dialog, IDC_OBJECT_WIDTH), c.width);
            EXPECT_EQ(dialogs::Text(dialog, IDC_OBJECT_HEIGHT), c.height);
            EXPECT_EQ(checkedStyleButton(dialog), c.styleButton);
            EXPECT_EQ(dialogs::Checked(dialog, IDC_FILL_GRAPH), c.fillGraph);
            EXPECT_EQ(dialogs::Checked(dialog, IDC_SHOW_LABEL), c.showLabel);
            EXPECT_EQ(dialogs::SelectionText(dialog, IDC_MONITOR), c.monitor);
            // The list is filled whether or not the block's kind selects one of its items.
            EXPECT_EQ(dialogs::Send(GetDlgItem(dialog, IDC_MONITOR), CB_GETCOUNT), 3);
            dialogs::PostClick(dialog, IDCANCEL);
        });
        // Cancel returns 1 just as OK does, so the result does not tell a caller whether edits
        // were stored.
        EXPECT_EQ(result, 1);
        // Comparing the bytes also covers fields that the dialog does not show.
        EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
    }
}

TEST_F(ConfigDialog, IsAToolWindowCentredOnTheScreenWithTheListInKindOrder) {
    MeterSettings block = defaults();
    runConfig(block, [&](HWND dialog) {
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        RECT window{}, work{};
        GetWindowRect(dialog, &window);
        // The dialog is centred in the work area, which leaves out the taskbar, and not in the
        // full screen.
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // Halving an odd sum of edges loses half a pixel, hence the tolerance of 1.
        EXPECT_NEAR((window.left + window.right) / 2, (work.left + work.right) / 2, 1);
        EXPECT_NEAR((window.top + window.bottom) / 2, (work.top + work.bottom) / 2, 1);
        // The order matters because OK stores the index of the selected item as the monitor kind.
        // A sorted list would put Battery first and store the wrong kind.
        const char* names[] = {"CPU", "Memory", "Battery"};
        for (int kind = 0; kind < 3; ++kind) {
            char text[32] = {};
            dialogs::Send(GetDlgItem(dialog, IDC_MONITOR), CB_GETLBTEXT, kind,
                          reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ(text, names[kind]) << "item " << kind << " is monitor kind " << kind;
        }
        dialogs::PostClick(dialog, IDCANCEL);
    });
}

// The texts typed into the edits and the monitor chosen, then the numbers that OK must leave in
// the block.
struct TypedCase {
    const char* pollDelay;
    const char* width;
    const char* height;
    int monitor;
    uint32_t storedPollDelay;
    int32_t storedWidth;
    int32_t storedHeight;
};

// Widths outside 1..1024 are stored as typed; the draw clamps them.
TEST_F(ConfigDialog, OkStoresTheEditsAsTypedWithTheCheckBoxesAndTheMonitor) {
    // An empty edit is stored as 0. The text 4294967295 fills all 32 bits, which reads as
    // 0xFFFFFFFF in the unsigned poll delay and as -1 in the signed width.
    const TypedCase cases[] = {
        {"", "80", "45", meter::MONITOR_MEMORY, 0, 80, 45},
        {"1000", "0", "1", meter::MONITOR_BATTERY, 1000, 0, 1},
        {"10", "5000", "2000", meter::MONITOR_MEMORY, 10, 5000, 2000},
        {"4294967295", "4294967295", "7", meter::MONITOR_CPU, 0xFFFFFFFFu, -1, 7},
    };
    // Shared by all cases and far smaller than some of the stored sizes; each case fills it again
    // before drawing.
    testsupport::DibCanvas canvas(40, 40);
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string("poll '") + c.pollDelay + "' width '" + c.width + "'");
        MeterSettings block = defaults();
        // Style and meter colour are moved away from their defaults, so an OK that wrote defaults
        // back would be noticed.
        block.style = meter::STYLE_HORIZONTAL_BAR;
        block.meterColor = RGB(9, 8, 7);
        const int32_t result = runConfig(block, [&](HWND dialog) {
            dialogs::SetText(dialog, IDC_POLL_DELAY, c.pollDelay);
            dialogs::SetText(dialog, IDC_OBJECT_WIDTH, c.width);
            dialogs::SetText(dialog, IDC_OBJECT_HEIGHT, c.height);
            // Both boxes start ticked in a default block, so one click clears each and OK must
            // store 0.
            dialogs::Click(dialog, IDC_FILL_GRAPH);
            dialogs::Click(dialog, IDC_SHOW_LABEL);
            dialogs::Select(dialog, IDC_MONITOR, c.monitor);
            dialogs::PostClick(dialog, IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(block.pollDelay, c.storedPollDelay);
        EXPECT_EQ(block.width, c.storedWidth);
        EXPECT_EQ(block.height, c.storedHeight);
        EXPECT_EQ(block.fillGraph, 0);
        EXPECT_EQ(block.showLabel, 0);
        EXPECT_EQ(block.monitor, c.monitor);
        EXPECT_EQ(block.style, meter::STYLE_HORIZONTAL_BAR) << "OK does not touch the style";
        EXPECT_EQ(block.meterColor, RGB(9, 8, 7)) << "OK does not touch the colours";

        // Whatever was typed, the next draw works.
        block.style = meter::STYLE_GRAPH;
        // The fill differs from the block's background, so the corner pixel checked below can only
        // match if the draw painted it.
        canvas.fill(RGB(200, 200, 200));
        host::HostObject object = canvas.object(42);
        // The draw is bracketed by init and uninit with the same object and block, so that each
        // case starts afresh.
        meterra->init(&object, &block);
        EXPECT_EQ(meterra->drawMsg(&object, &block), 1);
        EXPECT_EQ(canvas.pixel(0, 0), block.backColor);
        meterra->uninit(&object, &block);
    }
}

TEST_F(ConfigDialog, OkKeepsAStyleOutsideTheButtonsAndStoresAnEmptyMonitorListAsNoKind) {
    MeterSettings block = defaults();
    block.style = 0;
    // 9 is no monitor kind, so the list opens without a selection. OK then stores the list's
    // answer, CB_ERR, over the 9, whereas the unknown style 0 is left as it was.
    block.monitor = 9;
    runConfig(block, [&](HWND dialog) { dialogs::PostClick(dialog, IDOK); });
    EXPECT_EQ(block.style, 0);
    EXPECT_EQ(block.monitor, CB_ERR) << "the index of the selected item: none";
    // These went through the edits as text and came back as the same numbers.
    EXPECT_EQ(block.pollDelay, 300u);
    EXPECT_EQ(block.width, 60);
}

TEST_F(ConfigDialog, CancelKeepsColourAndStyleChoicesAndDiscardsEditsChecksAndMonitor) {
    MeterSettings block = defaults();
    // The dialog writes at two different times. Styles and colours go into the block as soon as
    // they are chosen, while edits, check boxes and the monitor wait for OK. Cancel therefore
    // drops only the second group and does not undo the first.
    const int32_t result = runConfig(block, [&](HWND dialog) {
        dialogs::SetText(dialog, IDC_POLL_DELAY, "999");
        dialogs::SetText(dialog, IDC_OBJECT_WIDTH, "33");
        dialogs::Click(dialog, IDC_FILL_GRAPH);
        dialogs::Select(dialog, IDC_MONITOR, meter::MONITOR_BATTERY);
        dialogs::Click(dialog, IDC_STYLE_VERTICAL_BAR);
        // Read while the dialog is still open, which shows that the click itself stores the style
        // and not the closing.
        EXPECT_EQ(block.style, meter::STYLE_VERTICAL_BAR) << "written at the click";
        chooseColour(dialog, IDC_METER_COLOR, RGB(1, 2, 3));
        EXPECT_EQ(block.meterColor, RGB(1, 2, 3)) << "written when the chooser closes";
        dialogs::PostClick(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(block.style, meter::STYLE_VERTICAL_BAR);
    EXPECT_EQ(block.meterColor, RGB(1, 2, 3));
    // From here on the values are the defaults again, although each item was changed in the
    // dialog.
    EXPECT_EQ(block.pollDelay, 300u);
    EXPECT_EQ(block.width, 60);
    EXPECT_EQ(block.fillGraph, 1);
    EXPECT_EQ(block.monitor, meter::MONITOR_CPU);
}

TEST_F(ConfigDialog, EscapeAndTheCloseBoxActAsCancel) {
    // Each way out is a function on the dialog, so both run through the same steps and checks.
    const std::pair<const char*, std::function<void(HWND)>> ways[] = {
        {"Escape", [](HWND dialog) { dialogs::PostKey(dialog, VK_ESCAPE); }},
        {"close box", [](HWND dialog) { dialogs::PostCloseBox(dialog); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        MeterSettings block = defaults();
        // The copy in the capture is needed because C++17 does not let a lambda capture a
        // structured binding by its name alone.
        runConfig(block, [&, leave = leave](HWND dialog) {
            dialogs::SetText(dialog, IDC_OBJECT_WIDTH, "99");
            // The two changes tell the ways of closing apart: OK would store the width of 99, and
            // an undo would take back the style. Cancel does neither.
            dialogs::Click(dialog, IDC_STYLE_HORIZONTAL_BAR);
            leave(dialog);
            EXPECT_TRUE(dialogs::WaitUntilGone(dialog));
        });
        EXPECT_EQ(block.width, 60);
        EXPECT_EQ(block.style, meter::STYLE_HORIZONTAL_BAR);
    }
}

TEST_F(ConfigDialog, EnterPressesOk) {
    MeterSettings block = defaults();
    runConfig(block, [&](HWND dialog) {
        dialogs::SetText(dialog, IDC_OBJECT_HEIGHT, "25");
        // The key goes to the edit that has just been changed, not to the dialog. The dialog's
        // keyboard handling has to turn it into a press of the default button.
        dialogs::PostKey(GetDlgItem(dialog, IDC_OBJECT_HEIGHT), VK_RETURN);
        EXPECT_TRUE(dialogs::WaitUntilGone(dialog));
    });
    // The new height proves that Enter stored the edits and did not merely close the dialog.
    EXPECT_EQ(block.height, 25);
}

// Ties a swatch to its colour through a pointer to member, so the same entry can read the field
// from the edited block and from the copy made before.
struct Swatch {
    int id;
    uint32_t MeterSettings::*field;
};
constexpr Swatch kSwatches[] = {{IDC_METER_COLOR, &MeterSettings::meterColor},
                                {IDC_BACK_COLOR, &MeterSettings::backColor},
                                {IDC_LABEL_COLOR, &MeterSettings::labelColor}};

TEST_F(ConfigDialog, ChooserStartsFullyOpenAtTheFieldAndOnlyAConfirmedColourIsTaken) {
    for (const Swatch& swatch : kSwatches) {
        SCOPED_TRACE(swatch.id);
        MeterSettings block = defaults();
        // Three different colours, so a chooser opened at the wrong field, or a result written to
        // the wrong one, cannot go unnoticed.
        block.meterColor = RGB(10, 20, 30);
        block.backColor = RGB(40, 50, 60);
        block.labelColor = RGB(70, 80, 90);
        const MeterSettings before = block;
        runConfig(block, [&](HWND dialog) {
            dialogs::ColourChooser chooser = openChooser(dialog, swatch.id);
            ASSERT_NE(chooser.window(), nullptr);
            EXPECT_EQ(chooser.shown(), before.*swatch.field);
            EXPECT_TRUE(chooser.fullyOpen());
            EXPECT_FALSE(IsWindowEnabled(dialog)) << "the chooser is owned by the dialog";
            // Typed first and then cancelled: the chooser holds a new colour at that moment, and
            // it must not reach the block.
            chooser.type(RGB(200, 100, 0));
            chooser.cancel();
            // The field is read only after the chooser is gone, since closing it is the moment
            // when a colour would be written.
            ASSERT_TRUE(dialogs::WaitUntilGone(chooser.window()));
            EXPECT_EQ(block.*swatch.field, before.*swatch.field) << "a cancelled chooser";

            // The same colour again, this time confirmed. The swatch must then paint it as well,
            // so the dialog has to draw from the changed block.
            chooseColour(dialog, swatch.id, RGB(200, 100, 0));
            EXPECT_EQ(block.*swatch.field, RGB(200, 100, 0));
            EXPECT_EQ(swatchInterior(dialog, swatch.id), RGB(200, 100, 0));
            dialogs::PostClick(dialog, IDCANCEL);
        });
        // The other two fields must still hold their starting colours.
        for (const Swatch& other : kSwatches) {
            if (other.id != swatch.id) {
                EXPECT_EQ(block.*other.field, before.*other.field);
            }
        }
    }
}

TEST_F(ConfigDialog, SwatchesPaintTheirFieldInsideTheOutlineAndOtherItemsAreNotOwnerDrawn) {
    MeterSettings block = defaults();
    // None of the three is black, so a black corner can only come from the outline and not from
    // the filling.
    block.meterColor = RGB(255, 0, 128);
    block.backColor = RGB(0, 64, 0);
    block.labelColor = RGB(250, 250, 10);
    runConfig(block, [&](HWND dialog) {
        for (const Swatch& swatch : kSwatches) {
            SCOPED_TRACE(swatch.id);
            COLORREF corner = 0;
            EXPECT_EQ(swatchInterior(dialog, swatch.id, &corner), block.*swatch.field);
            EXPECT_EQ(corner, RGB(0, 0, 0)) << "outlined with the context's pen";
        }
        // A draw request naming another control is left alone.
        testsupport::DibCanvas canvas(20, 20);
        canvas.fill(RGB(1, 2, 3));
        // Two items of other kinds and the button that the About box paints; none of them is a
        // swatch.
        for (int id : {IDC_POLL_DELAY, IDC_ABOUT, IDC_WEBSITE}) {
            // A request built by hand, as Windows would send it for an owner-drawn button. It
            // points at the test's canvas, so any painting would show there.
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_BUTTON;
            item.CtlID = static_cast<UINT>(id);
            item.itemAction = ODA_DRAWENTIRE;
            item.hwndItem = GetDlgItem(dialog, id);
            item.hDC = canvas.dc();
            item.rcItem = RECT{0, 0, 20, 20};
            // 0 means that the dialog did not handle the message.
            EXPECT_EQ(dialogs::Send(dialog, WM_DRAWITEM, static_cast<WPARAM>(id),
                                    reinterpret_cast<LPARAM>(&item)),
                      0);
        }
        // All 400 pixels still have the marker colour, so nothing was drawn.
        EXPECT_EQ(canvas.count(RGB(1, 2, 3)), 20 * 20);
        dialogs::PostClick(dialog, IDCANCEL);
    });
}

TEST_F(ConfigDialog, CustomColoursAreSharedByEveryChooserForTheLifeOfTheLibrary) {
    // A colour unlike any used by default, so finding it in the second dialog cannot be chance.
    constexpr COLORREF kSaved = RGB(17, 119, 221);
    MeterSettings first = defaults();
    runConfig(first, [&](HWND dialog) {
        dialogs::ColourChooser chooser = openChooser(dialog, IDC_METER_COLOR);
        ASSERT_NE(chooser.window(), nullptr);
        // Needs the first slot to be unused so far: a custom colour saved earlier in the same
        // loaded library would be found here instead of zero.
        chooser.pickCustomColour(0);
        EXPECT_EQ(chooser.shown(), RGB(0, 0, 0)) << "custom colours start out zero";
        chooser.type(kSaved);
        // Adding to the custom colours takes effect at once, and the cancel that follows does not
        // take it back. It only keeps the colour out of the meter's field.
        chooser.addToCustomColours();
        chooser.cancel();
        ASSERT_TRUE(dialogs::WaitUntilGone(chooser.window()));
        dialogs::PostClick(dialog, IDCANCEL);
    });
    EXPECT_EQ(first.meterColor, defaults().meterColor);

    MeterSettings second = defaults();
    runConfig(second, [&](HWND dialog) {
        // A different swatch, in a second dialog with another block, so the saved colour can have
        // come only from storage that outlives both chooser and dialog.
        dialogs::ColourChooser chooser = openChooser(dialog, IDC_LABEL_COLOR);
        ASSERT_NE(chooser.window(), nullptr);
        chooser.pickCustomColour(0);
        EXPECT_EQ(chooser.shown(), kSaved);
        // Confirmed without typing: picking the slot is enough to make it the chosen colour.
        chooser.ok();
        ASSERT_TRUE(dialogs::WaitUntilGone(chooser.window()));
        dialogs::PostClick(dialog, IDOK);
    });
    EXPECT_EQ(second.labelColor, kSaved);
}

// The memory load as this machine reports it; the meter draws the same value.
DWORD MemoryLoad() {
    MEMORYSTATUS status{};
    // The structure's size has to be filled in before the call.
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return status.dwMemoryLoad;
}

// The poll timer keeps firing inside the dialog's modal loop; each redraw
// the host answers reads the block the dialog is editing.
TEST_F(ConfigDialog, DrawsDuringTheOpenDialogShowTheChoicesAlreadyMade) {
    // A machine with plenty of free memory reads a load of 1% or less: the
    // canvas is wide enough that 1% is ten columns of bar.
    if (MemoryLoad() == 0) GTEST_SKIP() << "the memory load reads 0%: no bar can show";
    // With 1000 columns, a load of 1% is 10 columns, the least the check below accepts.
    constexpr int kWidth = 1000, kHeight = 4;
    constexpr COLORREF kBar = RGB(0, 200, 100), kBack = RGB(30, 20, 10);
    testsupport::DibCanvas canvas(kWidth, kHeight);
    // The host's thread writes these three while the lambda playing the user reads them, hence the
    // atomics.
    std::atomic<int> draws{0};
    // Of the last draw: the bar's length on the top row, and whether every
    // row is that many bar pixels followed by background only.
    std::atomic<int> barLength{0};
    std::atomic<bool> barAndBackOnly{false};
    MeterSettings block = settingsFor(meter::MONITOR_MEMORY, meter::STYLE_GRAPH);
    // A short delay brings the redraws quickly, and without a label no text pixels can break up
    // the bar.
    block.pollDelay = 50;
    block.showLabel = 0;
    host::HostObject object = canvas.object(7, 70);
    AnsweringHost host(mainWindow->handle(), [&](UINT message, WPARAM, LPARAM lParam) {
        // The request carries the object's id; those for other objects are not answered here.
        if (message != host::kRedrawRequest || lParam != object.id) return;
        // Draws from the very block that runConfig has open for editing, not from a copy.
        meterra->drawMsg(&object, &block);
        int length = 0;
        while (length < kWidth && canvas.pixel(length, 0) == kBar) ++length;
        // If the top row has 420 bar pixels, each row must have 420 in columns 0 to 419 and 580 of
        // background from column 420 on. A ragged edge or a stray pixel in any row fails.
        bool clean = true;
        for (int y = 0; y < kHeight; ++y)
            clean = clean && canvas.count(kBar, 0, y, length, y + 1) == length &&
                    canvas.count(kBack, length, y, kWidth, y + 1) == kWidth - length;
        barLength = length;
        barAndBackOnly = clean;
        // Counted last, so whoever sees the new count also finds the length and the verdict of
        // that draw, or of a later one.
        ++draws;
    });
    meterra->init(&object, &block);

    runConfig(block, [&](HWND dialog) {
        // Shows first that redraws arrive at all while the dialog blocks the host's call.
        EXPECT_TRUE(
            dialogs::WaitUntil("two redraws while the dialog is open", [&] { return draws >= 2; }));
        dialogs::Click(dialog, IDC_STYLE_HORIZONTAL_BAR);
        chooseColour(dialog, IDC_METER_COLOR, kBar);
        chooseColour(dialog, IDC_BACK_COLOR, kBack);
        // Two more draws are needed, not one. A draw already under way when this is read may have
        // started with the old choices and would count as the first; the second surely started
        // after them.
        const int seen = draws;
        EXPECT_TRUE(
            dialogs::WaitUntil("two redraws after the choices", [&] { return draws >= seen + 2; }));
        // A horizontal bar runs from the left edge over the full height and
        // stops short of the right edge (the load is below 100%).
        EXPECT_TRUE(barAndBackOnly);
        EXPECT_GE(barLength.load(), kWidth / 100);
        EXPECT_LT(barLength.load(), kWidth);
        dialogs::PostClick(dialog, IDCANCEL);
    });
    // Only after runConfig has returned, so no redraw inside the dialog meets an object already
    // given up.
    meterra->uninit(&object, &block);
    EXPECT_EQ(block.style, meter::STYLE_HORIZONTAL_BAR);
}

// While one dialog is open the host's messages still run, so TSConfig can
// be called for another object; each dialog must keep editing its own block.
TEST_F(ConfigDialog, ANestedDialogForAnotherObjectLeavesTheFirstDialogsBlockAlone) {
    // From the range Windows leaves to applications, so it does not collide with a system message.
    constexpr UINT kOpenSecond = WM_APP + 1;
    MeterSettings first = defaults(), second = defaults();
    // A width unlike the first block's shows which block the inner dialog opened with.
    second.width = 120;
    int32_t secondResult = 0;
    AnsweringHost host(mainWindow->handle(), [&](UINT message, WPARAM, LPARAM) {
        if (message != kOpenSecond) return;
        // Lives on the handler's stack, which is enough because config does not return before the
        // second dialog is closed.
        host::HostObject object = testsupport::ObjectRecord(2);
        // Runs inside the first dialog's message loop, on the same thread. The inner dialog must
        // therefore end before the outer call can return, which is why the steps below close it
        // first.
        secondResult = meterra->config(&object, &second, nullptr);
    });

    runConfig(first, [&](HWND outer) {
        // Posted, because a send would wait for the handler, and the handler waits for the second
        // dialog, which this lambda still has to close.
        PostMessageA(mainWindow->handle(), kOpenSecond, 0, 0);
        ASSERT_TRUE(dialogs::WaitUntil("the second dialog", [&] {
            return dialogs::ThreadWindows(uiThread, kConfigCaption).size() == 2;
        }));
        // Both dialogs have the same caption, so the inner one is found as the one that is not the
        // outer.
        HWND inner = nullptr;
        for (HWND dialog : dialogs::ThreadWindows(uiThread, kConfigCaption))
            if (dialog != outer) inner = dialog;
        EXPECT_EQ(dialogs::Text(inner, IDC_OBJECT_WIDTH), "120");

        // Choices in the outer dialog while the inner one is open: if both used one current block,
        // these would land in the second.
        dialogs::Click(outer, IDC_STYLE_VERTICAL_BAR);
        chooseColour(outer, IDC_BACK_COLOR, RGB(5, 6, 7));
        dialogs::Click(inner, IDC_STYLE_HORIZONTAL_BAR);
        dialogs::SetText(inner, IDC_OBJECT_WIDTH, "77");
        dialogs::PostClick(inner, IDOK);
        ASSERT_TRUE(dialogs::WaitUntilGone(inner));
        // The same question after the inner dialog has gone: the outer must still know its own
        // block when OK stores the height.
        dialogs::SetText(outer, IDC_OBJECT_HEIGHT, "44");
        dialogs::PostClick(outer, IDOK);
    });
    EXPECT_EQ(secondResult, 1);
    EXPECT_EQ(first.style, meter::STYLE_VERTICAL_BAR);
    EXPECT_EQ(first.backColor, RGB(5, 6, 7));
    // The 77 typed into the inner dialog must not show up here.
    EXPECT_EQ(first.width, 60);
    EXPECT_EQ(first.height, 44);
    EXPECT_EQ(second.style, meter::STYLE_HORIZONTAL_BAR);
    // Still the default, so the colour chosen in the outer dialog did not reach the second block.
    EXPECT_EQ(second.backColor, 0u);
    EXPECT_EQ(second.width, 77);
    EXPECT_EQ(second.height, 60);
}

}  // namespace
