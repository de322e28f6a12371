#include "slider/Config.h"

#include "slider/ConfigRules.h"
#include "slider/ThemeBitmaps.h"
#include "formkit/Canvas.h"
#include "formkit/ColorDialog.h"
#include "formkit/Messages.h"
#include "slider/pUnit.h"

namespace slider {

namespace {

// The selected entry's file, or nothing to load. Entries are names the theme
// folder listed (or "<None>"), so the path stays inside that folder.
std::optional<common::PathText> SelectedFile(const formkit::ComboBox& list) {
    const int index = list.itemIndex();
    if (index < 0) return std::nullopt;
    const formkit::WindowText entry = list.item(index);
    // A name that was cut short would point to a different file, so it counts as no selection.
    if (!entry.whole()) return std::nullopt;
    return ThemeFilePath(entry);
}

// Without a usable path the picture keeps what it held before; whether it is drawn is decided in
// PaintPreview.
void Refresh(const formkit::ComboBox& list, formkit::Picture& picture) {
    if (const auto path = SelectedFile(list)) picture.loadFromFile(*path);
}

// A preview box of the given size: the picture centred and cut at the box's
// edges when drawPicture is set, then a one-pixel black frame over it.
void DrawPreview(formkit::Canvas& canvas, int boxWidth, int boxHeight, const formkit::Picture& picture,
                 bool drawPicture) {
    if (drawPicture)
        canvas.draw(boxWidth / 2 - picture.width() / 2, boxHeight / 2 - picture.height() / 2, picture);
    canvas.setBrushColor(RGB(0, 0, 0));
    canvas.frameRect(RECT{0, 0, boxWidth, boxHeight});
}

void PaintPreview(formkit::PaintBox& box, const formkit::ComboBox& list,
                  const formkit::Picture& picture) {
    if (box.canvas() == nullptr) return;
    const int index = list.itemIndex();
    // No selection still draws the picture, while the kNoBitmap entry leaves only the frame.
    // Testing the index first keeps a negative one away from item().
    const bool drawPicture = index < 0 || list.item(index) != kNoBitmap;
    DrawPreview(*box.canvas(), box.clientWidth(), box.clientHeight(), picture, drawPicture);
}

}  // namespace

// Each handler and field is bound under its member's own name, so that the
// two cannot drift apart; the stored layout must use the same names, as a
// test of the layout resource checks.
#define BIND_HANDLER(member) (bindings_.bind<&TConfiguration::member>(#member, this))
#define BIND_FIELD(member) (bindings_.field(#member, (member)))

TConfiguration::TConfiguration() {
    BIND_HANDLER(FormCreate);
    BIND_HANDLER(FormClose);
    BIND_HANDLER(WidthKeyPress);
    BIND_HANDLER(Button1Click);
    BIND_HANDLER(BGroundClick);
    BIND_HANDLER(Button3Click);
    BIND_HANDLER(TextComboChange);
    BIND_HANDLER(GaugeComboChange);
    BIND_HANDLER(TextPaintBoxPaint);
    BIND_HANDLER(GaugePaintBoxPaint);
    BIND_FIELD(Label1);
    BIND_FIELD(Width);
    BIND_FIELD(Label2);
    BIND_FIELD(Height);
    BIND_FIELD(Label3);
    BIND_FIELD(SType);
    BIND_FIELD(Button3);
    BIND_FIELD(Button4);
    BIND_FIELD(Button1);
    BIND_FIELD(Button2);
    BIND_FIELD(GroupBox3);
    BIND_FIELD(GaugeCombo);
    BIND_FIELD(GaugePaintBox);
    BIND_FIELD(GroupBox2);
    BIND_FIELD(TextCombo);
    BIND_FIELD(TextPaintBox);
}

#undef BIND_FIELD
#undef BIND_HANDLER

bool TConfiguration::Create(std::string_view layoutText, formkit::ErrorText& error) {
    const auto parsed = formkit::ParseLayout(layoutText);
    if (!parsed.layout) {
        error = parsed.error;
        return false;
    }
    return build(*parsed.layout, bindings_, error);
}

void TConfiguration::FormCreate(Control&) {
    FAccepted = 0;
    FClosed = 0;
    // Both the host directory and the joined path must be whole, since a shortened path could list
    // some other folder. Otherwise the two lists simply gain no names.
    common::PathText themeFolder = hostDirectory;
    themeFolder.append(kThemeFolder);
    // The entries live in the two lists themselves.
    if (hostDirectory.whole() && themeFolder.whole()) {
        ListThemeBitmaps(themeFolder, [&](const char* name) {
            TextCombo->append(name);
            GaugeCombo->append(name);
        });
    }
    FGaugePicture = formkit::Picture{};
    FTextPicture = formkit::Picture{};
}

// Only "Set" and "Cancel" close the form.
void TConfiguration::FormClose(Control&, CloseAction& Action) { Action = CloseAction::None; }

void TConfiguration::WidthKeyPress(Control&, char& Key) {
    // A minus sign is dropped, and so are control characters other than backspace, such as the 22
    // that Ctrl+V sends.
    if (Key != '\b' && (Key < '0' || Key > '9')) Key = 0;
}

void TConfiguration::Button1Click(Control& Sender) {
    FClosed = 1;
    // Both buttons arrive here, so the sender's address tells them apart: FClosed without
    // FAccepted means cancelled.
    if (&Sender == Button1) FAccepted = 1;
}

void TConfiguration::BGroundClick(Control&) {
    // The dialog works on a copy, so cancelling it leaves the form's colour as it was.
    COLORREF colour = FBackColor;
    if (formkit::ChooseColour(handle(), colour)) FBackColor = colour;
}

void TConfiguration::Button3Click(Control&) {
    COLORREF colour = FSliderColor;
    if (formkit::ChooseColour(handle(), colour)) FSliderColor = colour;
}

void TConfiguration::TextComboChange(Control&) { TextPaintBox->repaint(); }
void TConfiguration::GaugeComboChange(Control&) { GaugePaintBox->repaint(); }

// The file is read again at each paint, so no separate load is needed after a change of selection.
void TConfiguration::TextPaintBoxPaint(Control&) {
    RefreshTextPaint();
    PaintPreview(*TextPaintBox, *TextCombo, FTextPicture);
}

void TConfiguration::GaugePaintBoxPaint(Control&) {
    RefreshGaugePaint();
    PaintPreview(*GaugePaintBox, *GaugeCombo, FGaugePicture);
}

void TConfiguration::RefreshTextPaint() { Refresh(*TextCombo, FTextPicture); }
void TConfiguration::RefreshGaugePaint() { Refresh(*GaugeCombo, FGaugePicture); }

void TConfiguration::ProcessMessages() {
    // Tests whether a code is present, not its value, so a quit with code 0 also closes the form.
    // FAccepted is left alone.
    if (const auto quit = formkit::DrainThreadMessages()) {
        FQuitCode = quit;
        FClosed = 1;
    }
}

}  // namespace slider
