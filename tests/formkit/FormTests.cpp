// Forms built from a layout: real controls where the layout puts them, events
// reaching the handlers the layout names, and nothing left when it does not fit.
#include "common/WindowSelf.h"
#include "formkit/Canvas.h"
#include "formkit/Form.h"
#include "formkit/Messages.h"

#include "tests/support/DibCanvas.h"
#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

using formkit::CloseAction;
using formkit::Control;

namespace {

// Builds forms from layout text on the test's own thread and checks the real windows, events and
// refusals that come of it. SampleForm binds its handlers and a field by name, open() parses a
// text and builds it, and the handlers log "Handler:sender" strings that the tests compare. Sent
// messages are handled at once, posted ones only in Drain(). FormFixture opens and shows this
// sample for each of its tests, while the plain Form tests open their own texts, so that they can
// also look at a form that was refused or is gone.
const char kSample[] =
    "form Sample - 0 0 300 200 \"Formkit sample\" font=\"MS Sans Serif\" fontheight=11 "
    "create=Made close=Closing\n"
    "label Caption Sample 4 1 60 13 \"Name\"\n"
    "edit Name Sample 1 15 73 21 \"\" keypress=Typed\n"
    "combo Choice Sample 1 40 90 21 \"One|Two|Three\" itemheight=13 change=Changed\n"
    "button Go Sample 0 70 40 20 \"Go\" click=Clicked\n"
    "button Stop Sample 40 70 40 20 \"Stop\" click=Clicked\n"
    "group Box Sample 100 -2 150 150 \"Box\"\n"
    "paintbox Preview Box 8 20 100 60 \"\" paint=Painted\n";

// Records what reaches its handlers.
class SampleForm : public formkit::Form {
public:
    // The names bound here are the ones a layout uses after click=, paint= and the like. They have
    // to be in place before open(), because build() refuses a layout that names a handler it
    // cannot find.
    SampleForm() {
        handlers.bind<&SampleForm::Made>("Made", this);
        handlers.bind<&SampleForm::Closing>("Closing", this);
        handlers.bind<&SampleForm::Typed>("Typed", this);
        handlers.bind<&SampleForm::Changed>("Changed", this);
        handlers.bind<&SampleForm::Clicked>("Clicked", this);
        handlers.bind<&SampleForm::Painted>("Painted", this);
        // Asks build() to store the combo named Choice in the member before the create handler
        // runs; Made counts its entries through that pointer.
        handlers.field("Choice", Choice);
    }
    // Stops at the first failure, in parsing or in building, and leaves its message in `error`, so
    // a test need not know which of the two refused the text.
    bool open(const std::string& text) {
        const auto parsed = formkit::ParseLayout(text);
        if (!parsed.layout) {
            error = parsed.error;
            return false;
        }
        return build(*parsed.layout, handlers, error);
    }

    void Made(Control& sender) {
        events.push_back("Made:" + std::string(sender.name().view()));
        // 3 for the sample's "One|Two|Three", or -1 if the field were still null when create runs.
        entriesAtCreate = Choice ? Choice->count() : -1;
    }
    void Closing(Control& sender, CloseAction& action) {
        events.push_back("Closing:" + std::string(sender.name().view()));
        // Without keepOpen the action stays as the form passed it in, which is how a test sees the
        // default.
        if (keepOpen) action = CloseAction::None;
    }
    // Drops "x", turns "a" into "b".
    void Typed(Control& sender, char& key) {
        // Logged before the key is changed, so a dropped character still counts as one that
        // reached the handler.
        events.push_back("Typed:" + std::string(sender.name().view()));
        if (key == 'x') key = 0;
        if (key == 'a') key = 'b';
    }
    void Changed(Control& sender) { events.push_back("Changed:" + std::string(sender.name().view())); }
    void Clicked(Control& sender) { events.push_back("Clicked:" + std::string(sender.name().view())); }
    void Painted(Control& sender) {
        // The cast holds because the sample binds Painted to the paintbox alone.
        auto& box = static_cast<formkit::PaintBox&>(sender);
        events.push_back("Painted:" + std::string(sender.name().view()));
        if (box.canvas() == nullptr) return;
        box.canvas()->setBrushColor(RGB(255, 0, 0));
        // Draws the border only. The inside keeps its pixels, which tells a frame from a filled
        // box.
        box.canvas()->frameRect(RECT{0, 0, box.clientWidth(), box.clientHeight()});
    }

    formkit::ComboBox* Choice = nullptr;
    formkit::Bindings handlers;
    std::vector<std::string> events;
    formkit::ErrorText error;
    // -2 means that the create handler never ran, as opposed to -1 for a run without the field.
    int entriesAtCreate = -2;
    bool keepOpen = true;
};

// Drops the quit code that the drain may hand back, as the form tests post no quit.
void Drain() { formkit::DrainThreadMessages(); }

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A window's place in its parent's client coordinates. The RECT is mapped as two points, hence the
// count of 2, from the screen (the null window) to the parent.
RECT PlaceOnForm(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

class FormFixture : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests may take the form as open.
    // The drain works off what showing the form has queued.
    void SetUp() override {
        ASSERT_TRUE(form.open(kSample)) << form.error;
        form.show();
        Drain();
    }
    // For names in the open layout only: the result of find() is used without a check.
    HWND control(const char* name) { return form.find<Control>(name)->handle(); }

    SampleForm form;
};

TEST_F(FormFixture, BuildsRealControlsWhereTheLayoutPutsThem) {
    struct Expected {
        const char* name;
        const char* className;
        RECT place;  // on the form's client area; a group's place adds to its children's
    };
    // Edges are the layout's left and top plus its width and height. Preview is laid out at 8, 20
    // inside Box at 100, -2, so it stands at 108, 18 and ends at 208, 78 with its size of 100 by
    // 60.
    const Expected controls[] = {
        {"Caption", "Static", {4, 1, 64, 14}},  {"Name", "Edit", {1, 15, 74, 36}},
        {"Go", "Button", {0, 70, 40, 90}},      {"Stop", "Button", {40, 70, 80, 90}},
        {"Box", "Button", {100, -2, 250, 148}}, {"Preview", "FormkitPaintBox", {108, 18, 208, 78}},
    };
    for (const auto& c : controls) {
        HWND window = control(c.name);
        ASSERT_NE(window, nullptr) << c.name;
        // Holds for Preview too: its layout parent is Box, but its window is a direct child of the
        // form.
        EXPECT_EQ(GetParent(window), form.handle()) << c.name;
        EXPECT_EQ(ClassOf(window), c.className) << c.name;
        const RECT place = PlaceOnForm(window);
        EXPECT_EQ(place.left, c.place.left) << c.name;
        EXPECT_EQ(place.top, c.place.top) << c.name;
        EXPECT_EQ(place.right, c.place.right) << c.name;
        EXPECT_EQ(place.bottom, c.place.bottom) << c.name;
    }
    // The combo is checked for its class and corner only, since Windows works out the closed
    // height of a drop-down list itself.
    EXPECT_EQ(ClassOf(control("Choice")), "ComboBox");
    EXPECT_EQ(PlaceOnForm(control("Choice")).left, 1);
    EXPECT_EQ(PlaceOnForm(control("Choice")).top, 40);

    const LONG_PTR comboStyle = GetWindowLongPtrA(control("Choice"), GWL_STYLE);
    // The low two bits hold the combo's type as a number from 1 to 3, so they are compared as a
    // whole and not tested as flags.
    EXPECT_EQ(comboStyle & 3, CBS_DROPDOWNLIST);
    EXPECT_FALSE(comboStyle & CBS_SORT);
    // Group boxes and push buttons share the class "Button"; only the type bits tell them apart.
    EXPECT_EQ(GetWindowLongPtrA(control("Box"), GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
    EXPECT_EQ(GetWindowLongPtrA(control("Go"), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

    // The form: a tool window with a caption and no border icons, of the
    // laid-out client size, centred on the screen.
    RECT client{};
    GetClientRect(form.handle(), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    const LONG_PTR style = GetWindowLongPtrA(form.handle(), GWL_STYLE);
    // WS_CAPTION is made of two bits, and one of them alone is just a border, so both must be set.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongPtrA(form.handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(IsWindowVisible(form.handle()));
    EXPECT_EQ(form.self().text(), "Formkit sample");
    RECT frame{};
    GetWindowRect(form.handle(), &frame);
    // Halving whole numbers can lose half a pixel on either side, hence the tolerance of 1.
    EXPECT_LE(std::abs((frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control("Name"), WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    ASSERT_NE(GetObjectA(font, sizeof logFont, &logFont), 0);
    // A negative height asks Windows for the character height without internal leading, so
    // fontheight=11 arrives as -11.
    EXPECT_EQ(logFont.lfHeight, -11);
    EXPECT_STREQ(logFont.lfFaceName, "MS Sans Serif");
}

TEST_F(FormFixture, CreateRunsOnceWithTheControlsAndFieldsInPlace) {
    EXPECT_EQ(form.Choice, form.find<formkit::ComboBox>("Choice"));
    ASSERT_FALSE(form.events.empty());
    // First in the log, ahead of any paint or input event from showing the form.
    EXPECT_EQ(form.events.front(), "Made:Sample");
    EXPECT_EQ(form.entriesAtCreate, 3);
}

TEST_F(FormFixture, ClicksReachTheHandlerWithTheirSender) {
    form.events.clear();
    // Clicked in the reverse of the layout's order, so the log shows that the sender comes from
    // the click. Both buttons share one handler.
    SendMessageA(control("Stop"), BM_CLICK, 0, 0);
    SendMessageA(control("Go"), BM_CLICK, 0, 0);
    Drain();
    EXPECT_EQ(form.events, (std::vector<std::string>{"Clicked:Stop", "Clicked:Go"}));
}

TEST_F(FormFixture, ComboKeepsEntriesInOrderAndSelectsByIndex) {
    auto& choice = *form.find<formkit::ComboBox>("Choice");
    form.events.clear();
    EXPECT_EQ(choice.itemIndex(), -1);
    choice.append("Alpha");  // unsorted: goes last
    ASSERT_EQ(choice.count(), 4);
    const char* entries[] = {"One", "Two", "Three", "Alpha"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(choice.item(i), entries[i]);
    EXPECT_EQ(choice.item(4), "");
    EXPECT_EQ(choice.item(-1), "");

    // With four entries, 0 to 3 are valid and anything else clears the selection. Select 4 comes
    // after 3 and 255 after 1, so a -1 there cannot be left over from the step before.
    const struct {
        int select;
        int selected;
    } cases[] = {{2, 2}, {0, 0}, {3, 3}, {4, -1}, {1, 1}, {255, -1}, {-1, -1}};
    for (const auto& c : cases) {
        choice.setItemIndex(c.select);
        EXPECT_EQ(choice.itemIndex(), c.selected) << "select " << c.select;
    }
    // Gives a change event that was merely posted the chance to show up before the log is
    // searched.
    Drain();
    for (const auto& e : form.events)
        EXPECT_NE(e, "Changed:Choice") << "selecting from code is no change event";
}

TEST_F(FormFixture, AKeyThatPicksAnEntryIsAChangeEvent) {
    auto& choice = *form.find<formkit::ComboBox>("Choice");
    choice.setItemIndex(0);
    form.events.clear();
    // Goes through the combo's own key handling, where Windows reports a selection change to the
    // parent; setting the index from code sends no such notice.
    PostMessageA(choice.handle(), WM_KEYDOWN, VK_DOWN, 1);
    Drain();
    EXPECT_EQ(choice.itemIndex(), 1);
    EXPECT_EQ(form.events, std::vector<std::string>{"Changed:Choice"});
}

TEST_F(FormFixture, TypedCharactersPassTheKeyHandlerWhichCanDropOrReplaceThem) {
    // The virtual-key codes of digits and letters equal their upper-case ASCII codes. Without
    // Shift or Caps Lock the drain's translation makes lower-case characters of them, so "1A2X3"
    // is typed as 1, a, 2, x, 3.
    HWND name = control("Name");
    // Key-down messages become characters in the drain, as typing does.
    for (char key : std::string("1A2X3")) PostMessageA(name, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
    Drain();
    // The a has become b and the x was dropped.
    EXPECT_EQ(form.find<Control>("Name")->text(), "1b23");
    // Adds a z straight as a character, which the backspace then takes away again, so the text
    // ends up unchanged.
    PostMessageA(name, WM_CHAR, 'z', 1);
    PostMessageA(name, WM_KEYDOWN, VK_BACK, 1);
    Drain();
    EXPECT_EQ(form.find<Control>("Name")->text(), "1b23");
    int typed = 0;
    for (const auto& e : form.events) typed += e == "Typed:Name";
    // Five typed keys, the z and the backspace.
    EXPECT_EQ(typed, 7) << "every character, backspace included, reaches the handler";
    form.find<Control>("Name")->setText("set from code");
    EXPECT_EQ(form.find<Control>("Name")->text(), "set from code");
}

TEST_F(FormFixture, PaintBoxesPaintThroughTheirHandler) {
    auto& box = *form.find<formkit::PaintBox>("Preview");
    form.events.clear();
    // The event is expected without a drain, so repaint() has to paint before it returns.
    box.repaint();
    EXPECT_EQ(form.events, std::vector<std::string>{"Painted:Preview"});
    EXPECT_EQ(box.canvas(), nullptr) << "the canvas lives only while painting";

    // Exactly the size of the paintbox, so that the frame falls on the outermost pixels. The right
    // and bottom edges of a RECT are exclusive, which makes 99, 59 the last red corner.
    testsupport::DibCanvas dib(100, 60);
    dib.fill(RGB(1, 2, 3));
    // Hands the box a device context to paint into, so the handler's drawing can be read back
    // without the screen.
    SendMessageA(box.handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
    EXPECT_EQ(dib.pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dib.pixel(99, 59), RGB(255, 0, 0));
    EXPECT_EQ(dib.pixel(50, 30), RGB(1, 2, 3));
}

TEST_F(FormFixture, CloseRequestsGoToTheHandlerWhichCanKeepTheFormOpen) {
    form.events.clear();
    // Both ways of asking for a close, one sent and one posted, have to reach the handler once
    // each.
    SendMessageA(form.handle(), WM_CLOSE, 0, 0);
    PostMessageA(form.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Drain();
    EXPECT_EQ(form.events, (std::vector<std::string>{"Closing:Sample", "Closing:Sample"}));
    EXPECT_TRUE(IsWindowVisible(form.handle()));
    EXPECT_TRUE(form.alive());

    form.keepOpen = false;
    SendMessageA(form.handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(form.handle())) << "the default action hides";
    EXPECT_TRUE(form.alive());
}

TEST_F(FormFixture, AWindowDestroyedBehindTheFormsBackIsForgotten) {
    // The form object is destroyed after this with its window already gone, so its destructor must
    // cope with that as well.
    DestroyWindow(form.handle());
    EXPECT_FALSE(form.alive());
    EXPECT_EQ(form.handle(), nullptr);
}

// A label grows to its text in the form's font, so that no caption is cut
// short; the other controls keep the width laid out, whatever their text.
TEST(Form, OnlyALabelTooNarrowForItsTextIsWidened) {
    const char kWide[] = "A caption far wider than its room";
    std::string text = kSample;
    for (const char* kind : {"label", "button", "edit", "group"})
        text += std::string(kind) + " Wide" + kind + " Sample 0 100 5 13 \"" + kWide + "\"\n";
    // The opposite case: a label with room to spare is not shrunk to its text.
    text += "label Roomy Sample 0 120 280 13 \"Short\"\n";
    SampleForm form;
    ASSERT_TRUE(form.open(text)) << form.error;

    HWND label = form.find<Control>("Widelabel")->handle();
    const HDC dc = GetDC(label);
    // A fresh device context holds the system font, so the label's own font is selected before
    // measuring and the old one put back before the release.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32A(dc, kWide, static_cast<int>(sizeof kWide - 1), &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    // If the text fitted into 5 pixels, an unwidened label would pass the test.
    ASSERT_GT(extent.cx, 5);

    const struct {
        const char* name;
        LONG width;
    } expected[] = {
        {"Widelabel", extent.cx}, {"Widebutton", 5}, {"Wideedit", 5}, {"Widegroup", 5}, {"Roomy", 280}};
    for (const auto& c : expected) {
        const RECT place = PlaceOnForm(form.find<Control>(c.name)->handle());
        EXPECT_EQ(place.right - place.left, c.width) << c.name;
        EXPECT_EQ(place.bottom - place.top, 13) << c.name;
    }
}

TEST(Form, GoesAwayWholeAndLeavesNoClassBehind) {
    HWND window = nullptr, edit = nullptr;
    {
        SampleForm form;
        ASSERT_TRUE(form.open(kSample)) << form.error;
        // Copied while the form lives, since the block's end destroys it and the handles are
        // checked afterwards.
        window = form.handle();
        edit = form.find<Control>("Name")->handle();
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(edit));
    WNDCLASSA info;
    // Windows refuses to unregister a class while a window of it exists, so the lookup fails only
    // if the windows went first.
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "FormkitForm", &info));
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "FormkitPaintBox", &info));
}

TEST(Form, RefusesALayoutItsHandlersDoNotFitAndLeavesNothing) {
    // Typed takes a key besides the sender and so does not fit a click. An empty line marks the
    // case that alters the sample's own close binding instead of adding a button.
    const struct {
        const char* what;
        std::string line;
        const char* error;
    } cases[] = {
        {"unknown handler", "button B Sample 0 0 9 9 \"B\" click=Missing\n",
         "B: no handler 'Missing' for its click"},
        {"handler of another shape", "button B Sample 0 0 9 9 \"B\" click=Typed\n",
         "B: no handler 'Typed' for its click"},
        {"close bound to a click handler", "", "Sample: no handler 'Clicked' for its close"},
    };
    for (const auto& c : cases) {
        std::string text = kSample;
        if (c.line.empty()) text.replace(text.find("close=Closing"), 13, "close=Clicked");
        text += c.line;
        SampleForm form;
        EXPECT_FALSE(form.open(text)) << c.what;
        EXPECT_EQ(form.error, c.error) << c.what;
        EXPECT_EQ(form.handle(), nullptr);
        EXPECT_EQ(FindWindowA(nullptr, "Formkit sample"), nullptr) << c.what;
        EXPECT_TRUE(form.events.empty()) << "create never ran: " << c.what;
    }
}

TEST(Form, RefusesAFieldWithoutItsControl) {
    const struct {
        const char* field;
        const char* error;
    } cases[] = {{"Nothing", "no control Nothing of the field's kind"},
                 {"Go", "no control Go of the field's kind"}};  // a button, not a combo
    for (const auto& c : cases) {
        SampleForm form;
        formkit::ComboBox* wrong = nullptr;
        // Joins the valid Choice field bound by the constructor, so the refusal can come only from
        // this one.
        form.handlers.field(c.field, wrong);
        EXPECT_FALSE(form.open(kSample)) << c.field;
        EXPECT_EQ(form.error, c.error);
        EXPECT_EQ(FindWindowA(nullptr, "Formkit sample"), nullptr);
        EXPECT_TRUE(form.events.empty()) << "create never ran";
    }
}

// A damaged layout that still reads builds a form or refuses to; either way
// nothing crashes and nothing stays open.
TEST(Form, BuildsOrRefusesRandomlyDamagedLayouts) {
    std::mt19937 random(testsupport::FuzzSeed(77));
    const std::string sample = kSample;
    int built = 0;
    const int rounds = testsupport::ScaledCount(400);
    for (int round = 0; round < rounds; ++round) {
        std::string text = sample;
        // Two small edits per round leave some layouts readable, and a text this long cannot run
        // empty.
        for (int e = 0; e < 2; ++e) {
            const size_t at = random() % text.size();
            if (random() % 2)
                text[at] = "0123456789-|\" xX"[random() % 16];
            else
                text.erase(at, 1);
        }
        SampleForm form;
        if (form.open(text)) {
            ++built;
            // Shown and drained so that painting and the handlers run on the damaged layout too,
            // not just the build.
            form.show();
            Drain();
        } else {
            EXPECT_FALSE(form.error.empty());
        }
    }
    // Were every layout refused, the loop would never try a damaged form that opens.
    EXPECT_GT(built, 0);
    EXPECT_EQ(FindWindowA("FormkitForm", nullptr), nullptr);
}

TEST(Messages, DrainDispatchesEverythingUntilAQuitWhichItHandsBack) {
    std::vector<UINT> seen;
    struct Window {
        static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            auto* seen = common::WindowSelf<std::vector<UINT>>::Of(w);
            // Keeps the system's own messages out of the record, leaving the ones the test posts.
            if (seen && m >= WM_USER) seen->push_back(m);
            return DefWindowProcA(w, m, wp, lp);
        }
    };
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Set before the procedure is swapped in, so that Proc finds the record from its first message
    // on.
    common::WindowSelf<std::vector<UINT>>::Set(window, &seen);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::Proc));

    PostMessageA(window, WM_USER + 1, 0, 0);
    // Dispatching cannot deliver it to a window, so it is missing from `seen`; the empty queue
    // below shows that it was taken.
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 2, 0, 0);  // no window: taken all the same
    PostMessageA(window, WM_USER + 3, 0, 0);
    EXPECT_EQ(formkit::DrainThreadMessages(), std::nullopt);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));

    seen.clear();
    PostMessageA(window, WM_USER + 4, 0, 0);
    // Windows hands out WM_QUIT only once the posted messages are used up, so the one posted
    // before it is still dispatched.
    PostQuitMessage(7);
    EXPECT_EQ(formkit::DrainThreadMessages(), std::optional<int>(7));
    EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 4}) << "a quit comes last, after the posted messages";
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "taken, not dispatched";
    DestroyWindow(window);
}

}  // namespace
