// The configuration form: edits one slider's size, orientation, colours and
// theme bitmaps, built from the layout resource "CONFIGURATION".
#pragma once

#include "host/HostContract.h"
#include "slider/SliderSettings.h"
#include "formkit/Form.h"
#include "formkit/Picture.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace slider {

using formkit::CloseAction;
using formkit::Control;

// The names below are the form's stored ones (its layout resource binds
// them) and do not all say what they are:
//   Button3 "BkG"    picks the background colour; its click is BGroundClick
//   Button4 "Slider" picks the thumb colour; its click is Button3Click
//   Button1 "Set", Button2 "Cancel": both click Button1Click
//   TextCombo, TextPaintBox, FTextPicture: the background bitmap
//   GaugeCombo, GaugePaintBox, FGaugePicture: the thumb ("slider") bitmap
//   Width's keypress handler also filters Height
class TConfiguration : public formkit::Form {
public:
    TConfiguration();

    // Builds the form from the layout text and runs FormCreate; false, with
    // the reason, when the layout is damaged or does not fit this form.
    bool Create(std::string_view layoutText, formkit::ErrorText& error);

    void FormCreate(Control& Sender);
    void FormClose(Control& Sender, CloseAction& Action);
    void WidthKeyPress(Control& Sender, char& Key);
    void Button1Click(Control& Sender);
    void BGroundClick(Control& Sender);
    void Button3Click(Control& Sender);
    void TextComboChange(Control& Sender);
    void GaugeComboChange(Control& Sender);
    void TextPaintBoxPaint(Control& Sender);
    void GaugePaintBoxPaint(Control& Sender);

    // Dispatches every waiting message of the thread. A quit message closes
    // the form as "Cancel" does and is kept in FQuitCode, to be posted again
    // once the form is gone.
    void ProcessMessages();
    void RefreshTextPaint();
    void RefreshGaugePaint();

    // What the form binds by name, to be checked against a layout.
    const formkit::Bindings& BoundNames() const { return bindings_; }

    formkit::Control* Label1 = nullptr;
    formkit::Edit* Width = nullptr;
    formkit::Control* Label2 = nullptr;
    formkit::Edit* Height = nullptr;
    formkit::Control* Label3 = nullptr;
    formkit::ComboBox* SType = nullptr;
    formkit::Button* Button3 = nullptr;
    formkit::Button* Button4 = nullptr;
    formkit::Button* Button1 = nullptr;
    formkit::Button* Button2 = nullptr;
    formkit::Control* GroupBox3 = nullptr;
    formkit::ComboBox* GaugeCombo = nullptr;
    formkit::PaintBox* GaugePaintBox = nullptr;
    formkit::Control* GroupBox2 = nullptr;
    formkit::ComboBox* TextCombo = nullptr;
    formkit::PaintBox* TextPaintBox = nullptr;

    formkit::Picture FGaugePicture;
    formkit::Picture FTextPicture;
    uint8_t FClosed = 0;
    uint8_t FAccepted = 0;
    uint32_t FBackColor = 0;
    uint32_t FSliderColor = 0;
    std::optional<int> FQuitCode;

private:
    formkit::Bindings bindings_;
};

// Everything TSConfig does: opens the form over the object's settings, runs
// it until "Set" or "Cancel", writes the choices back after "Set".
void RunConfiguration(host::HostObject& object, SliderSettings& settings, HWND owner);

// The same with the layout given, for the layout resource's stand-ins.
void RunConfiguration(host::HostObject& object, SliderSettings& settings, HWND owner,
                      std::optional<std::string_view> layoutText);

}  // namespace slider
