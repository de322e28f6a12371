// The configuration form through the real DLL: TSConfig runs its loop on the
// test's main thread while a second thread types, picks and presses.
#include "common/Raii.h"
#include "common/WindowSelf.h"
#include "tests/slider/ConfigDriver.h"
#include "tests/slider/SliderFixture.h"
#include "tests/formkit/WindowDriver.h"

#include <atomic>
#include <cstring>
#include <iostream>

namespace {

using slider::SliderSettings;
using slidertest::FormView;
using slidertest::SliderFixture;

// Colours the tests expect in a fresh record's backColor and thumbColor. The three channels of
// each differ, so swapped channels would fail a comparison.
constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kThumb = RGB(200, 100, 0);
// The object's width and height before the form opens. No case enters -7, so an object still
// holding it was not written.
constexpr int32_t kUntouched = -7;

// The name a field holds: up to its first NUL, at most 31 bytes.
std::string StoredName(const char (&field)[slider::kNameFieldSize]) {
    // strnlen bounds the read by the field's size, so a field whose terminator was never written
    // gives an overlong name and a failed comparison, not a read past its end.
    return std::string(field, strnlen(field, sizeof field));
}

// Tesselon's windows as TSConfig sees them: the owner it gets is a child of a
// child of the window that must be disabled while the form is open.
struct WindowChain {
    // Parents come before children, as each CreateWindowA needs the handle of the one above. The
    // result is top, then middle, then owner, with top the grandparent of owner.
    WindowChain() {
        top = CreateWindowA("STATIC", "desk", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                            nullptr, nullptr);
        middle = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
        owner = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 20, 20, middle, nullptr, nullptr, nullptr);
    }
    // Destroying top destroys its child windows too, so middle and owner need no call of their
    // own. It has to run on the thread that created them, which holds because the tests keep the
    // chain as a local of the test body.
    ~WindowChain() { DestroyWindow(top); }
    HWND top, middle, owner;
};

// Holds the two records that TSConfig edits. A test prepares them and the theme's files, passes
// configure() a drive that works the form from the second thread, and checks the records once
// TSConfig has returned.
class ConfigForm : public SliderFixture {
protected:
    void SetUp() override {
        SliderFixture::SetUp();
        freshObject();
    }
    // Gives both records known contents: the settings say 50 x 100 and the object says -7 x -7, so
    // a write to one can be told from a write to the other. Table tests call it again per case
    // because "Set" leaves its numbers in both.
    void freshObject() {
        settings = shaped(slider::SLIDER_VERTICAL, 50, 100, 10);
        object = testsupport::ObjectRecord(1, 2).size(kUntouched, kUntouched);
    }

    // The calling thread is inside TSConfig while drive runs on the other one, so drives hand what
    // they saw to captured locals that the test reads after this returns.
    int32_t configure(const std::function<void(FormView&)>& drive, HWND owner = nullptr) {
        bool shown = false;
        const int32_t result =
            slidertest::ConfigureWhile(*sliderra, object, settings, owner, drive, &shown);
        // Without this check a TSConfig that returned at once would skip the drive, and the
        // expectations inside it would count as passed without having run.
        EXPECT_TRUE(shown) << "the form never showed";
        return result;
    }
    // The entry's index in a list of the open form, or -1.
    static int indexOf(const FormView& form, const char* list, const std::string& entry) {
        // The comparison is exact, case included, and the first match wins.
        const auto entries = form.entries(list);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry) return static_cast<int>(i);
        return -1;
    }

    SliderSettings settings{};
    host::HostObject object{};
};

TEST_F(ConfigForm, CancelWritesNothingWhateverWasChanged) {
    // The file has to exist before the form opens, since it supplies the entry at index 1 that is
    // picked below; index 0 is "<None>".
    theme->writeSolidBitmap("one.bmp", 4, 4, RGB(1, 2, 3));
    const SliderSettings before = settings;
    const host::HostObject objectBefore = object;
    const int32_t result = configure([&](FormView& form) {
        form.clear("Width");
        form.type("Width", "123");
        form.pick("SType", 0);
        form.pick("GaugeCombo", 1);
        form.click("Button2");
    });
    // "Set" returns -1 as well, so the result does not tell the two buttons apart. The comparisons
    // of the records do.
    EXPECT_EQ(result, -1);
    // Comparing raw bytes also covers the fields that have no control on the form.
    EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
    EXPECT_EQ(std::memcmp(&object, &objectBefore, sizeof object), 0);
}

TEST_F(ConfigForm, OpensShowingTheStoredSettings) {
    // The largest value 16 bits hold: read as a signed number it would show as -1.
    settings.width = 65535;
    settings.height = 7;
    settings.sliderType = slider::SLIDER_HORIZONTAL;
    configure([&](FormView& form) {
        EXPECT_EQ(form.text("Width"), "65535");
        EXPECT_EQ(form.text("Height"), "7");
        EXPECT_EQ(form.entries("SType"), (std::vector<std::string>{"Horizontal", "Vertical"}));
        EXPECT_EQ(form.selected("SType"), 0);
        EXPECT_EQ(form.selected("TextCombo"), 0);
        EXPECT_EQ(form.selected("GaugeCombo"), 0);
        const char* captions[][2] = {
            {"Label1", "Width"},   {"Label2", "Height"},           {"Label3", "Slider Type"},
            {"Button3", "BkG"},    {"Button4", "Slider"},          {"Button1", "Set"},
            {"Button2", "Cancel"}, {"GroupBox3", "Slider Bitmap"}, {"GroupBox2", "Background Bitmap"}};
        for (const auto& c : captions) EXPECT_EQ(form.text(c[0]), c[1]);
        RECT client{};
        GetClientRect(form.form(), &client);
        EXPECT_EQ(client.right, 423);
        EXPECT_EQ(client.bottom, 157);
        // The drive has to answer the form before it ends, because TSConfig keeps running its loop
        // until then.
        form.click("Button2");
    });
}

TEST_F(ConfigForm, SetWritesTheChoicesAndTouchesNoOtherByte) {
    theme->writeSolidBitmap("thumb.bmp", 4, 4, RGB(1, 2, 3));
    theme->writeSolidBitmap("back.bmp", 4, 4, RGB(1, 2, 3));
    // Distinct values in the fields the form has no control for, so that a record rebuilt from
    // scratch or written too widely shows up below.
    std::memset(settings.reserved5, 0xAB, sizeof settings.reserved5);
    settings.reserved87 = 0xCD;
    settings.thumbPos = 33;
    settings.thumbExtent = 9;
    settings.slot = 42;
    const int32_t result = configure([&](FormView& form) {
        form.clear("Width");
        form.type("Width", "120");
        form.clear("Height");
        form.type("Height", "40");
        form.pick("SType", 0);
        // The entry is looked up by name because the list follows the file system's order, which
        // the test does not fix.
        form.pick("GaugeCombo", indexOf(form, "GaugeCombo", "thumb.bmp"));
        form.pick("TextCombo", indexOf(form, "TextCombo", "back.bmp"));
        form.click("Button1");
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(settings.width, 120);
    EXPECT_EQ(settings.height, 40);
    // The size goes to two places, the settings and the host's object, and both have to agree
    // after "Set".
    EXPECT_EQ(object.width, 120);
    EXPECT_EQ(object.height, 40);
    EXPECT_EQ(settings.sliderType, 0);
    EXPECT_EQ(StoredName(settings.thumbBitmap), "thumb.bmp");
    EXPECT_EQ(StoredName(settings.backBitmap), "back.bmp");
    // No colour button was pressed, so "Set" has to write back the colours the form opened with.
    EXPECT_EQ(settings.backColor, kBack);
    EXPECT_EQ(settings.thumbColor, kThumb);
    for (uint8_t b : settings.reserved5) EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(settings.reserved87, 0xCD);
    EXPECT_EQ(settings.thumbPos, 33);
    EXPECT_EQ(settings.thumbExtent, 9);
    EXPECT_EQ(settings.slot, 42);
    EXPECT_EQ(object.id, 1);
    EXPECT_EQ(object.tag, 2);
}

// 262 characters. A read that stopped within the first 259 would see nothing but zeros and take
// the text for a valid 0, when the letters have to make it fail.
const std::string kZerosThenLetters = std::string(259, '0') + "abc";
// 282 characters with the value 50: a limit on the number of digits would wrongly reject it, and a
// cut read would give 0.
const std::string kZerosThenFifty = std::string(280, '0') + "50";
// Either side of the room an edit's text is read into without an allocation.
const std::string kSixtyThreeCharacters = std::string(61, '0') + "63";
// 62 zeros and two digits make 64 characters, one more than the text above. Each text's value
// equals its length, so a lost last character changes the number.
const std::string kSixtyFourCharacters = std::string(62, '0') + "64";
// 5011 characters whose value is one below the smallest 32-bit integer, so the range check has to
// hold after thousands of leading zeros.
const std::string kZerosThenTooLarge = "-" + std::string(5000, '0') + "2147483649";

// Width is converted first, and if it fails neither number is written. If only Height fails, as
// with "80" and "", settings.width becomes 80 but the object keeps both old values: it gets its
// size only when both numbers convert.
TEST_F(ConfigForm, NumbersAreWrittenUntilTheFirstThatDoesNotConvert) {
    const struct {
        const char* width;
        const char* height;
        bool pasted;  // set as pasted text arrives, past the key filter
        // The settings keep the low 16 bits while the object gets the full number: 70000 is stored
        // as 4464 beside 70000, and -5 as 0xFFFB beside -5.
        uint16_t settingsWidth, settingsHeight;
        int32_t objectWidth, objectHeight;
    } cases[] = {
        {"70000", "30", false, 70000 & 0xFFFF, 30, 70000, 30},
        {"", "30", false, 50, 100, kUntouched, kUntouched},
        {"80", "", false, 80, 100, kUntouched, kUntouched},
        {"0", "0", false, 0, 0, 0, 0},
        {"2147483647", "1", false, 0xFFFF, 1, 2147483647, 1},
        {"2147483648", "1", false, 50, 100, kUntouched, kUntouched},
        {"99999999999", "1", false, 50, 100, kUntouched, kUntouched},
        {"12a", "5", true, 50, 100, kUntouched, kUntouched},
        {"-5", "+6", true, 0xFFFB, 6, -5, 6},
        {" 5", "6", true, 50, 100, kUntouched, kUntouched},
        // Longer than any fixed room the form could read into: every
        // character counts, leading zeros never count against the range.
        {kZerosThenLetters.c_str(), "30", true, 50, 100, kUntouched, kUntouched},
        {kZerosThenFifty.c_str(), "7", true, 50, 7, 50, 7},
        {kSixtyThreeCharacters.c_str(), kSixtyFourCharacters.c_str(), true, 63, 64, 63, 64},
        {kZerosThenTooLarge.c_str(), "7", true, 50, 100, kUntouched, kUntouched},
        {"30", kZerosThenLetters.c_str(), true, 30, 100, kUntouched, kUntouched},
    };
    // The one bitmap in the folder, so it is entry 1 of the list, after "<None>".
    theme->writeSolidBitmap("b.bmp", 2, 2, RGB(0, 0, 0));
    for (const auto& c : cases) {
        freshObject();
        configure([&](FormView& form) {
            for (const auto& [edit, text] :
                 {std::pair{"Width", c.width}, std::pair{"Height", c.height}}) {
                if (c.pasted) {
                    // Replaces the whole text, so no clear() is needed. Signs, letters and blanks
                    // get in this way, which typed characters cannot do.
                    SetWindowTextA(form.control(edit), text);
                } else {
                    form.clear(edit);
                    form.type(edit, text);
                }
            }
            form.pick("SType", 0);
            form.pick("TextCombo", 1);
            form.click("Button1");
        });
        // Keeps failure messages readable: the text of 5011 characters is reported by its length
        // and its last ten characters, 2147483649.
        const auto shown = [](const std::string& text) {
            return text.size() <= 16 ? text
                                     : std::to_string(text.size()) + " characters ending in " +
                                           text.substr(text.size() - 10);
        };
        const std::string which = shown(c.width) + " x " + shown(c.height);
        EXPECT_EQ(settings.width, c.settingsWidth) << which;
        EXPECT_EQ(settings.height, c.settingsHeight) << which;
        EXPECT_EQ(object.width, c.objectWidth) << which;
        EXPECT_EQ(object.height, c.objectHeight) << which;
        // Whatever the numbers did, the rest is written.
        EXPECT_EQ(settings.sliderType, 0) << which;
        EXPECT_EQ(StoredName(settings.backBitmap), "b.bmp") << which;
        EXPECT_EQ(settings.backColor, kBack) << which;
    }
}

// The directory ends at the value's first NUL, however much follows it and
// whatever the value's type: the theme folder is still listed.
TEST_F(ConfigForm, TheThemeFolderIsListedWhateverFollowsTheDirectoryInItsValue) {
    theme->writeSolidBitmap("listed.bmp", 2, 2, RGB(0, 0, 0));
    const struct {
        const char* what;
        // A std::string keeps its length, so the bytes after the first NUL reach the value. A
        // plain character pointer would end there.
        std::string bytes;
        DWORD type;
    } values[] = {
        {"a NUL and 400 bytes", theme->root() + '\0' + std::string(400, 'x'), REG_SZ},
        {"a multi-string whose second string is long",
         theme->root() + '\0' + std::string(2000, 'y') + '\0', REG_MULTI_SZ},
        {"binary bytes after the NUL", theme->root() + '\0' + std::string(70000, '\xFF'), REG_BINARY},
    };
    for (const auto& value : values) {
        // The library is released first and loaded again last, so the new value is in place before
        // load() runs. configure() dereferences sliderra, so load() has to fill it again before
        // the form can open.
        sliderra.reset();
        // Destroys the old value before the new one is made; the assignment alone would build the
        // new one first.
        directory.reset();
        directory = std::make_unique<slidertest::HostDirectoryValue>(value.bytes, value.type);
        load();
        std::vector<std::string> listed;
        configure([&](FormView& form) {
            listed = form.entries("TextCombo");
            form.click("Button2");
        });
        EXPECT_EQ(listed, (std::vector<std::string>{slider::kNoBitmap, "listed.bmp"})) << value.what;
    }
}

TEST_F(ConfigForm, TheEditsTakeOnlyDigitsAndBackspace) {
    configure([&](FormView& form) {
        form.clear("Width");
        // The last digit is a separate literal because a hex escape takes in all hex digits that
        // follow, so "\xE96" would be read as one character code. Without the rejected characters,
        // 1 2 3 4 5 6 remain.
        form.type("Width", std::string("1a2-3 4.5\x01\t\r+") + "\xE9" + "6");
        EXPECT_EQ(form.text("Width"), "123456");
        form.type("Width", "\b\b");
        EXPECT_EQ(form.text("Width"), "1234");
        // Real key presses, translated into characters by the form's loop.
        form.clear("Height");
        // Q and the space are dropped, 8 is typed and erased by the backspace, then 9 follows 7,
        // which leaves "79".
        form.press("Height", {'7', 'Q', VK_SPACE, '8', VK_BACK, '9'});
        EXPECT_EQ(form.text("Height"), "79");
        form.click("Button1");
    });
    EXPECT_EQ(settings.width, 1234);
    EXPECT_EQ(settings.height, 79);
}

TEST_F(ConfigForm, StoredNamesAreMatchedIgnoringTheCaseOfAsciiLetters) {
    theme->writeSolidBitmap("Alpha.bmp", 2, 2, RGB(0, 0, 0));
    theme->writeSolidBitmap("beta.bmp", 2, 2, RGB(0, 0, 0));
    theme->writeSolidBitmap("caf\xE9.bmp", 2, 2, RGB(0, 0, 0));
    // The file really exists one level above the theme folder, so a stored "..\\outside.bmp" would
    // be found if names were opened as paths. Matched against the list's entries, it is not.
    theme->writeFileAtRoot("outside.bmp", "x");
    const struct {
        const char* stored;
        const char* selected;  // the entry shown, and so what "Set" stores
    } cases[] = {
        {"ALPHA.BMP", "Alpha.bmp"},     {"Beta.Bmp", "beta.bmp"},
        {"CAF\xE9.BMP", "caf\xE9.bmp"}, {"CAF\xC9.BMP", "<None>"},  // only a to z change case
        {"alpha.bmp ", "<None>"},       {"<NONE>", "<None>"},
        {"..\\outside.bmp", "<None>"},  {"", "<None>"},
    };
    for (const auto& c : cases) {
        slidertest::SetName(settings.thumbBitmap, c.stored);
        slidertest::SetName(settings.backBitmap, c.stored);
        std::string shownGauge, shownText;
        configure([&](FormView& form) {
            // With no selection the index is -1, which at() turns into an exception instead of a
            // read outside the list.
            shownGauge = form.entries("GaugeCombo").at(form.selected("GaugeCombo"));
            shownText = form.entries("TextCombo").at(form.selected("TextCombo"));
            form.click("Button1");
        });
        EXPECT_EQ(shownGauge, c.selected) << c.stored;
        EXPECT_EQ(shownText, c.selected) << c.stored;
        // "Set" stores the entry's own spelling: a field that held "ALPHA.BMP" holds "Alpha.bmp"
        // afterwards, and one without a match holds "<None>".
        EXPECT_EQ(StoredName(settings.thumbBitmap), c.selected) << c.stored;
        EXPECT_EQ(StoredName(settings.backBitmap), c.selected) << c.stored;
    }
}

// The longest name a theme file can have (its path at the system's limit)
// is read back from the list whole, far past any room a short text gets.
TEST_F(ConfigForm, TheLongestFileNameIsListedWholeAndStoredToThirtyCharacters) {
    const std::string folder = theme->themePath("");
    // Leaves more than 30 characters for the name, so that the cut checked at the end really
    // happens.
    ASSERT_LT(folder.size() + 40, static_cast<size_t>(MAX_PATH)) << folder;
    // Folder and name together make MAX_PATH - 1 characters, which leaves one for the terminator.
    // With a folder of 60 characters the name has 199: 195 times 'n' and ".bmp".
    const std::string longest = std::string(MAX_PATH - 1 - folder.size() - 4, 'n') + ".bmp";
    theme->writeSolidBitmap(longest, 2, 2, RGB(0, 0, 0));
    int index = -1;
    configure([&](FormView& form) {
        index = indexOf(form, "GaugeCombo", longest);
        form.pick("GaugeCombo", index);
        form.click("Button1");
    });
    // Rules out both -1, not listed whole, and 0, the "<None>" entry.
    EXPECT_GT(index, 0) << longest.size() << " characters not listed whole";
    EXPECT_EQ(StoredName(settings.thumbBitmap), longest.substr(0, 30));
}

TEST_F(ConfigForm, NamesAreStoredToThirtyCharacters) {
    const std::string long35 = "abcdefghijklmnopqrstuvwxyz01234.bmp";
    const std::string exact30 = "abcdefghijklmnopqrstuvwxyz.bmp";
    ASSERT_EQ(long35.size(), 35u);
    ASSERT_EQ(exact30.size(), 30u);
    theme->writeSolidBitmap(long35, 2, 2, RGB(0, 0, 0));
    theme->writeSolidBitmap(exact30, 2, 2, RGB(0, 0, 0));
    // Filling the fields with a visible letter shows whether the terminator at byte 30 is really
    // written; in a zeroed field it would be there by chance.
    std::memset(settings.thumbBitmap, 'Z', sizeof settings.thumbBitmap);
    std::memset(settings.backBitmap, 'Z', sizeof settings.backBitmap);

    configure([&](FormView& form) {
        form.pick("GaugeCombo", indexOf(form, "GaugeCombo", long35));
        form.pick("TextCombo", indexOf(form, "TextCombo", exact30));
        form.click("Button1");
    });
    // Takes exactly 30 bytes whether or not a NUL is among them, so the cut and the terminator are
    // checked separately.
    EXPECT_EQ(std::string(settings.thumbBitmap, 30), long35.substr(0, 30));
    EXPECT_EQ(settings.thumbBitmap[30], '\0');
    EXPECT_EQ(std::string(settings.backBitmap, 30), exact30);
    EXPECT_EQ(settings.backBitmap[30], '\0');

    // The cut name matches no file at the next opening; the whole one does.
    int gaugeShown = -2, textShown = -2;
    configure([&](FormView& form) {
        gaugeShown = form.selected("GaugeCombo");
        textShown = form.selected("TextCombo");
        form.click("Button1");
    });
    EXPECT_EQ(gaugeShown, 0);
    EXPECT_GT(textShown, 0);
    EXPECT_EQ(StoredName(settings.thumbBitmap), "<None>");
    EXPECT_EQ(StoredName(settings.backBitmap), exact30);
    // "<None>" takes bytes 0 to 5 and its NUL byte 6. From byte 7 on, leftovers of the longer name
    // would still be there if only the new text were copied.
    for (size_t i = 7; i < sizeof settings.thumbBitmap; ++i)
        EXPECT_EQ(settings.thumbBitmap[i], '\0') << "no older name shows through at byte " << i;
}

// The list's index is what gets stored. No selection is -1, which becomes 255 in one byte, so an
// unknown 2 or 200 does not survive "Set", while picking an entry replaces it with 0 or 1.
TEST_F(ConfigForm, AnUnknownTypeShowsNoSelectionAndIsStoredAs255) {
    const struct {
        uint8_t stored;
        int pick;  // -1: leave the list alone
        uint8_t written;
    } cases[] = {{2, -1, 255}, {200, -1, 255}, {2, 1, 1}, {1, -1, 1}};
    for (const auto& c : cases) {
        settings.sliderType = c.stored;
        int shown = -2;
        configure([&](FormView& form) {
            shown = form.selected("SType");
            if (c.pick >= 0) form.pick("SType", c.pick);
            form.click("Button1");
        });
        // The int conversion makes the message print a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(shown, c.stored < 2 ? c.stored : -1) << int(c.stored);
        EXPECT_EQ(settings.sliderType, c.written) << int(c.stored);
    }
}

TEST_F(ConfigForm, CloseRequestsLeaveTheFormOpen) {
    configure([&](FormView& form) {
        // SendMessageA returns once the form has handled the request, while the two posted
        // messages have to pass through the form's loop. Both ways in are covered.
        SendMessageA(form.form(), WM_CLOSE, 0, 0);
        PostMessageA(form.form(), WM_SYSCOMMAND, SC_CLOSE, 0);
        PostMessageA(form.form(), WM_SYSKEYDOWN, VK_F4, 0x20000001);  // Alt+F4
        // The posted messages may still be queued here. Without waiting, the visibility check
        // could run before the form had seen them.
        form.settle();
        EXPECT_TRUE(IsWindowVisible(form.form()));
        form.clear("Width");
        form.type("Width", "61");
        form.click("Button1");
    });
    EXPECT_EQ(settings.width, 61) << "the form still worked after the close requests";
}

TEST_F(ConfigForm, TheOwnersGrandparentIsDisabledWhileTheFormIsOpen) {
    WindowChain chain;
    // Both start as the opposite of what is expected, so a drive that never got this far fails the
    // checks.
    bool topEnabled = true, middleEnabled = false;
    configure(
        [&](FormView& form) {
            topEnabled = IsWindowEnabled(chain.top);
            // IsWindowEnabled looks at the window's own state, not at its parents', so middle
            // still counts as enabled while top is disabled.
            middleEnabled = IsWindowEnabled(chain.middle);
            form.click("Button2");
        },
        chain.owner);
    EXPECT_FALSE(topEnabled);
    EXPECT_TRUE(middleEnabled);
    EXPECT_TRUE(IsWindowEnabled(chain.top));

    // An owner without a grandparent, or none: nothing is disabled, the form works.
    for (HWND owner : {chain.top, chain.middle, static_cast<HWND>(nullptr)}) {
        bool enabled = false;
        configure(
            [&](FormView& form) {
                enabled = IsWindowEnabled(chain.top) && IsWindowEnabled(chain.middle);
                form.clear("Height");
                form.type("Height", "77");
                form.click("Button1");
            },
            owner);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(settings.height, 77);
        // Moves the height away from 77, so the next round passes only if the form writes it
        // again.
        settings.height = 1;
    }
}

// Tesselon keeps working while the form is open: its messages are dispatched
// by the form's loop, and it may draw this very object.
TEST_F(ConfigForm, TheObjectDrawsWhileItsFormIsOpen) {
    ASSERT_EQ(sliderra->init(&object, &settings), -1);
    testsupport::DibCanvas canvas(settings.width, settings.height);
    canvas.fill(RGB(255, 255, 255));
    // Incremented on the form's thread and read on the driver's, hence atomic.
    std::atomic<int> draws{0};
    struct Drawer {
        std::function<void()> draw;
        static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            if (m == WM_APP + 7) {
                common::WindowSelf<Drawer>::Of(w)->draw();
                return 0;
            }
            return DefWindowProcA(w, m, wp, lp);
        }
    } drawer{[&] {
        // Draws through a copy, so the DC is never put into the object that the open form is
        // editing.
        host::HostObject drawn = object;
        drawn.dc = host::WordFromHandle(canvas.dc());
        EXPECT_EQ(sliderra->drawMsg(&drawn, &settings), -1);
        ++draws;
    }};
    // Created on the test's main thread, so its messages are dispatched by whatever loop runs
    // there. While the form is open that is TSConfig's.
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // The pointer is set before the procedure is swapped in, because Proc follows it as soon as
    // the draw message arrives.
    common::WindowSelf<Drawer>::Set(window, &drawer);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Drawer::Proc));

    int drawsWhileOpen = 0;
    configure([&](FormView& form) {
        PostMessageA(window, WM_APP + 7, 0, 0);
        // Returns after the posted draw has been handled, so the count read next belongs to the
        // time the form was open.
        form.settle();
        drawsWhileOpen = draws;
        form.click("Button2");
    });
    // Destroyed while drawer still exists, since the window holds a pointer to it.
    DestroyWindow(window);
    EXPECT_EQ(drawsWhileOpen, 1);
    EXPECT_GT(canvas.count(kBack), settings.width * settings.height / 2);
    EXPECT_GT(canvas.count(kThumb), 0);
    sliderra->uninit(&object, &settings);
}

TEST_F(ConfigForm, AQuitMessageClosesTheFormAsCancelAndIsPostedAgain) {
    WindowChain chain;
    const SliderSettings before = settings;
    const int32_t result = configure(
        [&](FormView& form) {
            form.clear("Width");
            form.type("Width", "99");
            // No button is pressed here: the quit message alone has to end the form's loop. The 5
            // is an exit code that is expected to come back unchanged.
            PostThreadMessageA(GetWindowThreadProcessId(form.form(), nullptr), WM_QUIT, 5, 0);
        },
        chain.owner);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
    EXPECT_EQ(object.width, kUntouched);
    EXPECT_EQ(FindWindowA(nullptr, "Configuration"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(chain.top)) << "enabled before the quit reaches the host's loop";
    MSG quit{};
    // The form's loop has taken the first quit message, so this one was posted again for the host.
    // Removing it also keeps it from ending the loop of a later test's form.
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 5u);
}

TEST_F(ConfigForm, TheColourButtonsStartFromTheEditedColoursAndKeepOnlyAConfirmedChoice) {
    COLORREF backShown = 0, thumbShown = 0;
    configure([&](FormView& form) {
        backShown = form.chooseColour("Button3", RGB(1, 2, 3), true);    // "BkG"
        thumbShown = form.chooseColour("Button4", RGB(4, 5, 6), false);  // "Slider"
        // The second opening shows the colour confirmed in the first, not the stored one, so edits
        // live in the form until "Set". Cancelling 7, 8, 9 then leaves 1, 2, 3 to be stored.
        EXPECT_EQ(form.chooseColour("Button3", RGB(7, 8, 9), false), RGB(1, 2, 3))
            << "the form keeps the edit";
        form.click("Button1");
    });
    EXPECT_EQ(backShown, kBack);
    EXPECT_EQ(thumbShown, kThumb);
    EXPECT_EQ(settings.backColor, RGB(1, 2, 3));
    EXPECT_EQ(settings.thumbColor, kThumb);
}

TEST_F(ConfigForm, ListsEveryBmpEntryOfTheThemeFolderInTheFileSystemsOrder) {
    for (const char* name : {"c.bmp", "a.bmp", "B.BMP"})
        theme->writeSolidBitmap(name, 2, 2, RGB(0, 0, 0));
    // A directory whose name matches the pattern is an entry like the files, so it belongs in the
    // expected list.
    CreateDirectoryA(theme->themePath("folder.bmp").c_str(), nullptr);
    theme->writeFileAtRoot("CurrentTheme\\notes.txt", "x");
    std::vector<std::string> expected{"<None>"};
    {
        WIN32_FIND_DATAA found;
        // The expected order comes from the same kind of search instead of a sort, because the
        // order of the entries depends on the file system.
        const common::UniqueFind search(FindFirstFileA(theme->themePath("*.bmp").c_str(), &found));
        ASSERT_TRUE(search);
        do expected.push_back(found.cFileName);
        while (FindNextFileA(search.get(), &found));
    }
    // "<None>", three bitmaps and the directory. This confirms that the search found what was set
    // up before the form is measured against it.
    ASSERT_EQ(expected.size(), 5u);

    configure([&](FormView& form) {
        EXPECT_EQ(form.entries("TextCombo"), expected);
        EXPECT_EQ(form.entries("GaugeCombo"), expected);
        form.click("Button2");
    });
}

TEST_F(ConfigForm, WithoutADirectoryTheListsHoldOnlyNone) {
    theme->writeSolidBitmap("a.bmp", 2, 2, RGB(0, 0, 0));
    // The library is released before its directory value is replaced, and load() brings it back
    // with the key holding no value.
    sliderra.reset();
    directory = std::make_unique<slidertest::HostDirectoryValue>();  // the key, no value
    load();
    configure([&](FormView& form) {
        EXPECT_EQ(form.entries("TextCombo"), std::vector<std::string>{"<None>"});
        EXPECT_EQ(form.entries("GaugeCombo"), std::vector<std::string>{"<None>"});
        form.click("Button1");
    });
    EXPECT_EQ(StoredName(settings.thumbBitmap), "<None>");
}

TEST_F(ConfigForm, PreviewsShowTheLastPictureThatLoadedCentredUnderABlackFrame) {
    // The marker fills the canvas before each print, so pixels that still have it are those the
    // control did not paint.
    constexpr COLORREF kSmall = RGB(0, 200, 0), kMarker = RGB(1, 2, 3);
    // The colour encodes the pixel's own coordinates, which fit a byte at 200 x 150, so a picture
    // drawn even one pixel off is noticed.
    auto big = [](int x, int y) { return RGB(x, y, 99); };
    theme->writeSolidBitmap("small.bmp", 10, 6, kSmall);
    theme->writeBitmap("big.bmp", 200, 150, big);
    theme->writeFileAtRoot("CurrentTheme\\broken.bmp", "BM this is no bitmap");
    CreateDirectoryA(theme->themePath("dir.bmp").c_str(), nullptr);

    struct Step {
        const char* entry;
        std::function<void(const testsupport::DibCanvas&)> check;
    };
    auto frame = [](const testsupport::DibCanvas& box) {
        for (int x = 0; x < box.width(); ++x) {
            // A fatal failure returns from this lambda alone: it stops at the first wrong pixel
            // instead of reporting hundreds, and the rest of the step's check still runs.
            ASSERT_EQ(box.pixel(x, 0), RGB(0, 0, 0));
            ASSERT_EQ(box.pixel(x, box.height() - 1), RGB(0, 0, 0));
        }
        for (int y = 0; y < box.height(); ++y) {
            ASSERT_EQ(box.pixel(0, y), RGB(0, 0, 0));
            ASSERT_EQ(box.pixel(box.width() - 1, y), RGB(0, 0, 0));
        }
    };
    // The small picture: (w/2 - 5, h/2 - 3), 10 x 6.
    auto small = [&](const testsupport::DibCanvas& box) {
        frame(box);
        // In a box of 156 x 111 the picture starts at 78 - 5 = 73 and 55 - 3 = 52. Finding 60
        // pixels both in the whole box and in that rectangle means none lies elsewhere.
        const int left = box.width() / 2 - 5, top = box.height() / 2 - 3;
        EXPECT_EQ(box.count(kSmall), 60);
        EXPECT_EQ(box.count(kSmall, left, top, left + 10, top + 6), 60);
    };
    // The order matters: the broken file and the directory are expected to leave small.bmp on show
    // from the step before, and "<None>" then has to clear it.
    const Step steps[] = {
        {"small.bmp", small},
        {"broken.bmp", small},  // keeps the last picture that loaded
        {"dir.bmp", small},
        {"<None>",
         [&](const testsupport::DibCanvas& box) {
             frame(box);
             // Inside the frame nothing is painted: 154 x 109 marker pixels remain in a box of 156
             // x 111.
             EXPECT_EQ(box.count(kMarker), (box.width() - 2) * (box.height() - 2));
         }},
        {"big.bmp",
         [&](const testsupport::DibCanvas& box) {
             frame(box);  // over the picture
             // The picture is larger than the box, so its origin is negative: 78 - 100 = -22 and
             // 55 - 75 = -20. Box pixel (1, 1) therefore shows picture pixel (23, 21).
             const int left = box.width() / 2 - 100, top = box.height() / 2 - 75;
             EXPECT_EQ(box.pixel(1, 1), big(1 - left, 1 - top));
             EXPECT_EQ(box.pixel(box.width() - 2, box.height() - 2),
                       big(box.width() - 2 - left, box.height() - 2 - top));
         }},
    };
    configure([&](FormView& form) {
        for (const char* list : {"GaugeCombo", "TextCombo"}) {
            const char* boxName = std::string(list) == "GaugeCombo" ? "GaugePaintBox" : "TextPaintBox";
            RECT client{};
            GetClientRect(form.control(boxName), &client);
            EXPECT_EQ(client.right, 156);
            EXPECT_EQ(client.bottom, list[0] == 'G' ? 111 : 110);
            for (const auto& step : steps) {
                form.pick(list, indexOf(form, list, step.entry));
                // A new canvas for each step, so nothing painted in an earlier one can satisfy a
                // check.
                testsupport::DibCanvas box(client.right, client.bottom);
                box.fill(kMarker);
                form.print(boxName, box.dc());
                SCOPED_TRACE(std::string(list) + " " + step.entry);
                step.check(box);
            }
        }
        form.click("Button2");
    });
}

// Whole 100-ns ticks of processor time, kernel and user.
uint64_t Ticks(const FILETIME& kernel, const FILETIME& user) {
    auto value = [](const FILETIME& t) {
        // The high half is widened before the shift, because shifting a 32-bit value by 32 is
        // undefined.
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return value(kernel) + value(user);
}

uint64_t ThreadTicks(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    // A failed query counts as 0 ticks, so a form's thread that cannot be read shows no work and
    // fails the busy check of the idle test.
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
    return Ticks(kernel, user);
}

uint64_t ProcessTicks() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return Ticks(kernel, user);
}

// Subtracted as whole ticks before any division: on 32-bit x87 one double
// held at extended precision minus the same value stored to memory gave
// -1e-15 for an idle thread.
double SecondsBetween(uint64_t from, uint64_t to) {
    // The signed cast turns a wrapped unsigned difference into a small negative one. At 100 ns a
    // tick, 3,000,000 ticks are 0.3 s.
    return static_cast<double>(static_cast<int64_t>(to - from)) / 1e7;
}

// Keeps the calling thread busy until it has used `seconds` of processor
// time by its own count, however many others share the processors.
void UseProcessorTime(double seconds) {
    const uint64_t start = ThreadTicks(GetCurrentThread());
    // Volatile keeps the compiler from removing a loop whose result is not used.
    volatile unsigned sink = 0;
    // The time is asked for once per 100,000 additions, so the loop ends at or slightly above the
    // requested time, never below it.
    while (SecondsBetween(start, ThreadTicks(GetCurrentThread())) < seconds)
        for (int i = 0; i < 100000; ++i) sink = sink + 1;
}

// The form's thread's processor time while the form is open and nothing
// happens, over the time the driver takes to use 2 s of processor time
// itself: a loop that polled would take its share beside it, an idle one
// waits. The same measurement of 300 ms of work on the form's thread shows
// that it sees that thread at all.
TEST_F(ConfigForm, AnIdleOpenFormUsesNoProcessorTime) {
    constexpr double kDriverWork = 2.0;
    constexpr double kFormWork = 0.3;
    // Taken here because the drive runs on another thread, where GetCurrentThreadId would name the
    // driver.
    const DWORD mainThread = GetCurrentThreadId();
    struct Spinner {
        static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            if (m == WM_APP + 9) {
                // Runs on the form's thread, called from the form's own loop, so the work is
                // charged to the thread being measured.
                UseProcessorTime(kFormWork);
                return 0;
            }
            return DefWindowProcA(w, m, wp, lp);
        }
    };
    HWND spinner = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(spinner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Spinner::Proc));

    double idleThread = -1, idleOthers = -1, driverWork = -1, busyThread = -1;
    configure([&](FormView& form) {
        // GetCurrentThread gives a pseudo handle that means whichever thread uses it, so the
        // driver needs a real handle to read the form's thread.
        const common::UniqueHandle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, mainThread));
        // Lets the work of opening the form finish first, so it is not counted as idle time.
        form.settle();
        const uint64_t thread0 = ThreadTicks(thread.get()), process0 = ProcessTicks();
        const uint64_t driver0 = ThreadTicks(GetCurrentThread());
        UseProcessorTime(kDriverWork);
        driverWork = SecondsBetween(driver0, ThreadTicks(GetCurrentThread()));
        idleThread = SecondsBetween(thread0, ThreadTicks(thread.get()));
        // The whole process less the driver, so the form's thread is included. It is printed for
        // information and no expectation rests on it.
        idleOthers = SecondsBetween(process0, ProcessTicks()) - driverWork;

        const uint64_t busy0 = ThreadTicks(thread.get());
        PostMessageA(spinner, WM_APP + 9, 0, 0);
        // Waits until the spinner's work is done; reading the time earlier would catch only part
        // of it.
        form.settle();
        busyThread = SecondsBetween(busy0, ThreadTicks(thread.get()));
        form.click("Button2");
    });
    DestroyWindow(spinner);
    std::cout << "idle open form while the driver used " << driverWork * 1000
              << " ms of processor time: its thread " << idleThread * 1000
              << " ms, the rest of the process " << idleOthers * 1000 << " ms (" << kFormWork * 1000
              << " ms of work on the form's thread measures " << busyThread * 1000 << " ms)\n";
    RecordProperty("idle_thread_ms", static_cast<int>(idleThread * 1000));
    EXPECT_GE(busyThread, kFormWork) << "the measurement sees the form's thread";
    EXPECT_GE(driverWork, kDriverWork);
    // For 2 s of driver work the limit is 100 ms. The 300 ms measured above would exceed it, so
    // the check can tell a working thread from a waiting one.
    EXPECT_LT(idleThread, driverWork / 20)
        << "the form's thread took a share of the processor beside a busy thread: its loop polls";
}

}  // namespace
