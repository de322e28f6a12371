#include "slider/Config.h"

#include "slider/ConfigRules.h"
#include "slider/ThemeBitmaps.h"
#include "slider/formkit/Canvas.h"
#include "slider/formkit/ColorDialog.h"
#include "slider/formkit/Messages.h"
#include "slider/pUnit.h"

namespace slider {

namespace {

// The selected entry's file, or nothing to load. Entries are names the theme
// folder listed (or "<None>"), so the path stays inside that folder.
std::optional<common::PathText> SelectedFile(const formkit::ComboBox& list) {
    const int index = list.itemIndex();
    if (index < 0) return std::nullopt;
    const formkit::WindowText entry = list.item(index);
    if (!entry.whole()) return std::nullopt;
    return ThemeFilePath(entry);
}

void Refresh(const formkit::ComboBox& list, formkit::Picture& picture) {
    if (const auto path = SelectedFile(list)) picture.loadFromFile(*path);
}

void PaintPreview(formkit::PaintBox& box, const formkit::ComboBox& list,
                  const formkit::Picture& picture) {
    if (box.canvas() == nullptr) return;
    const int index = list.itemIndex();
    const bool drawPicture = index < 0 || list.item(index) != kNoBitmap;
    DrawPreview(*box.canvas(), box.clientWidth(), box.clientHeight(), picture, drawPicture);
}

}  // namespace

TConfiguration::TConfiguration() {
    bindings_.bind<&TConfiguration::FormCreate>("FormCreate", this);
    bindings_.bind<&TConfiguration::FormClose>("FormClose", this);
    bindings_.bind<&TConfiguration::WidthKeyPress>("WidthKeyPress", this);
    bindings_.bind<&TConfiguration::Button1Click>("Button1Click", this);
    bindings_.bind<&TConfiguration::BGroundClick>("BGroundClick", this);
    bindings_.bind<&TConfiguration::Button3Click>("Button3Click", this);
    bindings_.bind<&TConfiguration::TextComboChange>("TextComboChange", this);
    bindings_.bind<&TConfiguration::GaugeComboChange>("GaugeComboChange", this);
    bindings_.bind<&TConfiguration::TextPaintBoxPaint>("TextPaintBoxPaint", this);
    bindings_.bind<&TConfiguration::GaugePaintBoxPaint>("GaugePaintBoxPaint", this);
    bindings_.field("Label1", Label1);
    bindings_.field("Width", Width);
    bindings_.field("Label2", Label2);
    bindings_.field("Height", Height);
    bindings_.field("Label3", Label3);
    bindings_.field("SType", SType);
    bindings_.field("Button3", Button3);
    bindings_.field("Button4", Button4);
    bindings_.field("Button1", Button1);
    bindings_.field("Button2", Button2);
    bindings_.field("GroupBox3", GroupBox3);
    bindings_.field("GaugeCombo", GaugeCombo);
    bindings_.field("GaugePaintBox", GaugePaintBox);
    bindings_.field("GroupBox2", GroupBox2);
    bindings_.field("TextCombo", TextCombo);
    bindings_.field("TextPaintBox", TextPaintBox);
}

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
    if (Key != '\b' && (Key < '0' || Key > '9')) Key = 0;
}

void TConfiguration::Button1Click(Control& Sender) {
    FClosed = 1;
    if (&Sender == Button1) FAccepted = 1;
}

void TConfiguration::BGroundClick(Control&) {
    COLORREF colour = FBackColor;
    if (formkit::ChooseColour(handle(), colour)) FBackColor = colour;
}

void TConfiguration::Button3Click(Control&) {
    COLORREF colour = FSliderColor;
    if (formkit::ChooseColour(handle(), colour)) FSliderColor = colour;
}

void TConfiguration::TextComboChange(Control&) { TextPaintBox->repaint(); }
void TConfiguration::GaugeComboChange(Control&) { GaugePaintBox->repaint(); }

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
    if (const auto quit = formkit::DrainThreadMessages()) {
        FQuitCode = quit;
        FClosed = 1;
    }
}

}  // namespace slider
