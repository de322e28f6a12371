// Reading stored layouts: what a good one yields, and that a damaged one is
// refused with the line at fault instead of building half a form.
#include "formkit/Layout.h"

#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using formkit::ControlKind;
using formkit::ParseLayout;

namespace {

// Feeds texts to ParseLayout and checks the records or the error that come back. This sample, with
// a comment, a blank line, a CR and an indented line in it, is read field by field and later
// serves as the starting text for random damage. Between those stand a table of single faults with
// the start of each error, and a set of texts that just fit the fixed limits. The last test takes
// its text from a resource and parses that. A result is judged by its layout first; the error
// counts when there is none.
const char kSample[] =
    "# a comment, then a blank line\n"
    "\n"
    "form Sample - 0 0 300 200 \"A sample\" font=\"MS Sans Serif\" fontheight=11 create=Made close=Closing\n"
    "label Caption Sample 4 1 60 13 \"Name\"\r\n"
    "edit Name Sample 1 15 73 21 \"\" keypress=Digits\n"
    "  combo Choice Sample 1 40 90 21 \"One|Two|<Three>\" itemheight=13 change=Changed\n"
    "button Go Sample 0 70 40 20 \"Go on\" click=Clicked\n"
    "group Box Sample 100 -2 150 150 \"Box\"\n"
    "paintbox Preview Box 8 20 100 60 \"\" paint=Painted\n";

TEST(Layout, ReadsEveryControlWithItsPlaceTextAndEvents) {
    const auto result = ParseLayout(kSample);
    ASSERT_TRUE(result.layout) << result.error;
    const auto& controls = result.layout->controls;
    // The form and its six controls in the order of their lines; the comment and the blank line
    // leave no record.
    ASSERT_EQ(controls.size(), 7u);

    const auto& form = controls[0];
    EXPECT_EQ(form.kind, ControlKind::Form);
    EXPECT_EQ(form.name, "Sample");
    // The "-" in the parent's place stands for none and comes out empty.
    EXPECT_EQ(form.parent, "");
    EXPECT_EQ(form.width, 300);
    EXPECT_EQ(form.height, 200);
    EXPECT_EQ(form.text, "A sample");
    EXPECT_EQ(form.fontFace, "MS Sans Serif");
    EXPECT_EQ(form.fontHeight, 11);
    ASSERT_EQ(form.events.size(), 2u);
    EXPECT_EQ(form.events[0].event, "create");
    EXPECT_EQ(form.events[0].handler, "Made");
    EXPECT_EQ(form.events[1].event, "close");
    EXPECT_EQ(form.events[1].handler, "Closing");

    // Starts with the first control after the form, hence the index i - 1 below.
    const ControlKind kinds[] = {ControlKind::Label,  ControlKind::Edit,  ControlKind::Combo,
                                 ControlKind::Button, ControlKind::Group, ControlKind::PaintBox};
    for (size_t i = 1; i < controls.size(); ++i) EXPECT_EQ(controls[i].kind, kinds[i - 1]) << i;

    EXPECT_EQ(controls[1].text, "Name") << "a CR before the line end is not text";
    // Kept as one string with its bars: parsing does not split a combo's entries.
    EXPECT_EQ(controls[3].text, "One|Two|<Three>");
    EXPECT_EQ(controls[3].itemHeight, 13);
    EXPECT_EQ(controls[4].text, "Go on");
    // A place may be negative, unlike a width.
    EXPECT_EQ(controls[5].top, -2);
    EXPECT_EQ(controls[6].parent, "Box");
    // Places stay as written, relative to the parent: 8, not the 108 that counts from the form.
    EXPECT_EQ(controls[6].left, 8);
    EXPECT_EQ(controls[6].events[0].handler, "Painted");

    // Ids follow the order of the lines and skip the form, so Caption at index 1 gets the first id
    // and Preview at index 6 the first plus 5.
    EXPECT_EQ(result.layout->controlId("Caption"), formkit::kFirstControlId);
    EXPECT_EQ(result.layout->controlId("Preview"), formkit::kFirstControlId + 5);
    EXPECT_FALSE(result.layout->controlId("Sample")) << "the form is no control of its own";
    EXPECT_FALSE(result.layout->controlId("Nothing"));
}

// One text to be refused. The error has to begin with `expected`, so a case need not spell out the
// rest of the message.
struct Damaged {
    const char* what;
    std::string text;
    const char* expected;  // the start of the error
};

TEST(Layout, RefusesADamagedLayoutNamingTheLine) {
    const std::string form = "form F - 0 0 10 10 \"F\"\n";
    // Each text holds a single fault, so the expected message can come from one check only. The
    // text with a NUL inside is built with its length of 24 given, because a plain literal would
    // end at the NUL.
    const Damaged cases[] = {
        {"empty", "", "no form"},
        {"only comments", "# nothing\n\n", "no form"},
        {"control before the form", "label L F 0 0 1 1 \"x\"\n" + form,
         "line 1: the first line must be the form"},
        {"two forms", form + "form G - 0 0 1 1 \"G\"\n", "line 2: only one form"},
        {"unknown kind", form + "slider S F 0 0 1 1 \"x\"\n", "line 2: unknown kind"},
        {"too few fields", form + "label L F 0 0 1 1\n", "line 2: a control needs"},
        {"unquoted text", form + "label L F 0 0 1 1 x\n", "line 2: the text must be quoted"},
        {"open quote", form + "label L F 0 0 1 1 \"x\n", "line 2: text without its closing quote"},
        {"quote glued to a word", form + "label L F 0 0 1 1 \"x\"y\n", "line 2: no blank"},
        {"word glued to a quote", form + "label L F 0 0 1 1 a\"x\"\n", "line 2: quote inside"},
        {"unknown parent", form + "label L G 0 0 1 1 \"x\"\n", "line 2: parent 'G'"},
        {"parent declared later", form + "label L G 0 0 1 1 \"x\"\ngroup G F 0 0 9 9 \"\"\n",
         "line 2: parent"},
        {"parent is no container", form + "label L F 0 0 1 1 \"\"\nlabel M L 0 0 1 1 \"\"\n",
         "line 3: parent"},
        {"form with a parent", "form F X 0 0 10 10 \"F\"\n", "line 1: the form has no parent"},
        {"duplicate name", form + "label F F 0 0 1 1 \"x\"\n", "line 2: name 'F' used twice"},
        {"bad name", form + "label 9a F 0 0 1 1 \"x\"\n", "line 2: bad name"},
        {"letters in a number", form + "label L F 0 x 1 1 \"x\"\n", "line 2: bad top"},
        {"negative width", form + "label L F 0 0 -1 1 \"x\"\n", "line 2: width out of range"},
        {"huge place", form + "label L F 0 0 999999 1 \"x\"\n", "line 2: width out of range"},
        {"endless digits", form + "label L F 0 0 99999999999999999999 1 \"x\"\n", "line 2: bad width"},
        {"place beyond the bound", form + "label L F 20000 0 1 1 \"x\"\n", "line 2: left out of range"},
        {"lone minus", form + "label L F - 0 1 1 \"x\"\n", "line 2: bad left"},
        {"event of another kind", form + "label L F 0 0 1 1 \"x\" click=Go\n",
         "line 2: 'click' does not apply"},
        {"unknown key", form + "button B F 0 0 1 1 \"x\" colour=red\n",
         "line 2: 'colour' does not apply"},
        {"event twice", form + "button B F 0 0 1 1 \"x\" click=A click=B\n",
         "line 2: click bound twice"},
        {"handler not a name", form + "button B F 0 0 1 1 \"x\" click=\"A B\"\n",
         "line 2: bad handler name"},
        {"key without value", "form F - 0 0 10 10 \"F\" create=\n", "line 1: bad handler name"},
        {"value without key", form + "button B F 0 0 1 1 \"x\" =A\n", "line 2: '=' without a key"},
        {"stray word", form + "button B F 0 0 1 1 \"x\" more\n", "line 2: unexpected 'more'"},
        {"font height zero", "form F - 0 0 10 10 \"F\" fontheight=0\n",
         "line 1: font height out of range"},
        {"NUL inside", form + std::string("label L F 0 0 1 1 \"a\0b\"\n", 24), "line 2: NUL byte"},
        // A layout is held in fixed room: one beyond it is refused as damaged.
        {"name beyond the room",
         form + "label " + std::string(formkit::kMaxNameLength + 1, 'n') + " F 0 0 1 1 \"x\"\n",
         "line 2: name 'nnnnnnnn...' too long"},
        {"text beyond the room",
         form + "label L F 0 0 1 1 \"" + std::string(formkit::kMaxTextLength + 1, 't') + "\"\n",
         "line 2: text too long"},
        {"handler beyond the room",
         form + "button B F 0 0 1 1 \"x\" click=" + std::string(formkit::kMaxNameLength + 1, 'h') + "\n",
         "line 2: handler name for click too long"},
        {"too many controls",
         [&] {
             std::string text = form;
             for (size_t i = 0; i < formkit::kMaxControls; ++i)
                 text += "label L" + std::to_string(i) + " F 0 0 1 1 \"x\"\n";
             return text;
         }(),
         "line 33: too many controls"},
        {"too many words", form + "button B F 0 0 1 1 \"x\" a=1 a=2 a=3 a=4 a=5 a=6 a=7 a=8 a=9\n",
         "line 2: too many words"},
    };
    for (const auto& c : cases) {
        const auto result = ParseLayout(c.text);
        EXPECT_FALSE(result.layout) << c.what;
        // rfind with position 0 looks at the start only, so 0 means that the error begins with the
        // expected words.
        EXPECT_EQ(result.error.view().rfind(c.expected, 0), 0u) << c.what << ": " << result.error;
    }
}

// The edges of what a layout may hold are still inside it, and kept whole.
TEST(Layout, TakesALayoutAtTheEdgesOfItsRoom) {
    using Read = std::string (*)(const formkit::Layout&);
    const std::string form = "form F - 0 0 10 10 \"F\"\n";
    // Exactly at the limit, where the damaged cases above go one character beyond it and are
    // refused.
    const std::string name(formkit::kMaxNameLength, 'n');
    const std::string handler(formkit::kMaxNameLength, 'h');
    const std::string text(formkit::kMaxTextLength, 't');
    const struct {
        const char* what;
        std::string text;
        // Picks out the one value the case is about. Index 1 is the control after the form; the
        // font height is the form's own, at index 0.
        Read read;
        std::string expected;
    } cases[] = {
        {"a name of exactly its room", form + "label " + name + " F 0 0 1 1 \"x\"\n",
         [](const formkit::Layout& l) { return std::string(l.controls[1].name.view()); }, name},
        {"a handler of exactly its room", form + "button B F 0 0 1 1 \"x\" click=" + handler + "\n",
         [](const formkit::Layout& l) { return std::string(l.controls[1].events[0].handler.view()); },
         handler},
        {"a text of exactly its room", form + "label L F 0 0 1 1 \"" + text + "\"\n",
         [](const formkit::Layout& l) { return std::string(l.controls[1].text.view()); }, text},
        {"the lowest font height", "form F - 0 0 10 10 \"F\" fontheight=1\n",
         [](const formkit::Layout& l) { return std::to_string(l.controls[0].fontHeight); }, "1"},
    };
    for (const auto& c : cases) {
        const auto result = ParseLayout(c.text);
        EXPECT_TRUE(result.layout) << c.what << ": " << result.error;
        // The failed check above does not end the test, so the layout must be tested again before
        // it is used.
        if (result.layout) EXPECT_EQ(c.read(*result.layout), c.expected) << c.what;
    }
}

// Whatever bytes a damaged resource holds, reading them ends in a layout or
// an error, never in a crash or a hang.
TEST(Layout, SurvivesRandomDamage) {
    std::mt19937 random(testsupport::FuzzSeed(20240605));
    const std::string sample = kSample;
    // Characters that mean something to the parser. The written NUL and the literal's own both
    // count in sizeof, so a NUL can be inserted too.
    const char interesting[] = " \"=|#-\n\r\t0123456789az\0";
    int parsed = 0;
    const int rounds = testsupport::ScaledCount(20000);
    for (int round = 0; round < rounds; ++round) {
        std::string text = sample;
        const int edits = 1 + static_cast<int>(random() % 4);
        // Cutting at position 0 leaves nothing, and the remainder by an empty text's size would
        // divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 4) {
            // Takes out one to eight characters; near the end erase() stops at the last one.
            case 0: text.erase(at, 1 + random() % 8); break;
            case 1: text.insert(at, 1, interesting[random() % (sizeof interesting)]); break;
            // Any byte value at all, including those outside ASCII.
            case 2: text[at] = static_cast<char>(random() % 256); break;
            // Cuts the text off here, often in the middle of a line or a quoted text.
            case 3: text.resize(at); break;
            }
        }
        const auto result = ParseLayout(text);
        if (result.layout) {
            ++parsed;
            // Whatever was damaged, a layout that is accepted still starts with its form.
            EXPECT_EQ(result.layout->controls.front().kind, ControlKind::Form);
        } else {
            EXPECT_FALSE(result.error.empty());
        }
    }
    EXPECT_GT(parsed, 0) << "some damage (in texts, say) still reads";
    // With the check above, this makes sure that both outcomes came up; otherwise one branch of
    // the loop would have gone untested.
    EXPECT_LT(parsed, rounds);
}

TEST(Layout, LoadsTheTextOfAnRcdataResource) {
    // Looked up in the running test program itself, so the resource has to be linked into it.
    const auto text = formkit::LoadLayoutResource(GetModuleHandleA(nullptr), "SAMPLE_LAYOUT");
    ASSERT_TRUE(text);
    // The leading line break means that at least one line stands before the form in the stored
    // text.
    EXPECT_NE(text->find("\nform Stored - "), std::string::npos) << *text;
    EXPECT_TRUE(ParseLayout(*text).layout) << ParseLayout(*text).error;
    // A missing resource gives an empty result, which the caller can tell from a text.
    EXPECT_FALSE(formkit::LoadLayoutResource(GetModuleHandleA(nullptr), "NO_SUCH_LAYOUT"));
}

}  // namespace
