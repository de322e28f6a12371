// TSConfig's course: disable Tesselon's window, open the form over the
// object's settings, run the form's own message loop until "Set" or "Cancel",
// write back after "Set", and give everything back as it was.
#include "slider/Config.h"

#include "common/Module.h"
#include "common/ScopeExit.h"
#include "slider/ConfigRules.h"
#include "formkit/Messages.h"
#include "slider/pUnit.h"

namespace slider {

namespace {

constexpr char kLayoutResource[] = "CONFIGURATION";

// The window that is disabled while the form is open: the owner's parent's
// parent, as Tesselon nests the window it passes. It is looked up again for
// enabling, since it may have changed while the form was open.
HWND HostWindowOf(HWND owner) { return GetParent(GetParent(owner)); }

void ShowSettings(TConfiguration& form, const SliderSettings& settings) {
    form.Width->setText(FormatInt32(settings.width).c_str());
    form.Height->setText(FormatInt32(settings.height).c_str());
    form.FBackColor = settings.backColor;
    form.FSliderColor = settings.thumbColor;
    form.TextCombo->setItemIndex(0);
    form.SType->setItemIndex(settings.sliderType);  // 2 or more shows no selection

    auto match = [](formkit::ComboBox& list, const char(&field)[kNameFieldSize]) {
        list.setItemIndex(MatchStoredName(
            list.count(), [&](int i) { return list.item(i); }, ReadNameField(field)));
    };
    match(*form.TextCombo, settings.backBitmap);
    form.GaugeCombo->setItemIndex(0);
    match(*form.GaugeCombo, settings.thumbBitmap);
}

void WriteChoices(const TConfiguration& form, host::HostObject& object, SliderSettings& settings) {
    // Each number is read from its edit anew; the first that does not
    // convert ends the four writes, keeping those made before it.
    [&] {
        const auto number = [](const formkit::Control& edit) -> std::optional<int32_t> {
            const formkit::WholeText text = edit.text();
            if (!text.whole()) return std::nullopt;
            return TryParseInt32(text.view());
        };
        const auto width = [&] { return number(*form.Width); };
        const auto height = [&] { return number(*form.Height); };
        auto value = width();
        if (!value) return;
        settings.width = static_cast<uint16_t>(*value);
        if (!(value = height())) return;
        settings.height = static_cast<uint16_t>(*value);
        if (!(value = width())) return;
        object.width = *value;
        if (!(value = height())) return;
        object.height = *value;
    }();
    settings.backColor = form.FBackColor;
    settings.thumbColor = form.FSliderColor;
    // A drop-down list always has a selection once the form set one; should
    // it have none, the stored name stays rather than becoming empty.
    if (form.TextCombo->itemIndex() >= 0)
        CopyNameToField(form.TextCombo->item(form.TextCombo->itemIndex()).view(), settings.backBitmap);
    if (form.GaugeCombo->itemIndex() >= 0)
        CopyNameToField(form.GaugeCombo->item(form.GaugeCombo->itemIndex()).view(),
                        settings.thumbBitmap);
    settings.sliderType = static_cast<uint8_t>(form.SType->itemIndex());
}

// Runs the form; the answer is the exit code of a quit message that closed
// it, to be posted again once the form is gone and the host window enabled.
std::optional<int> RunForm(host::HostObject& object, SliderSettings& settings, HWND owner,
                           std::optional<std::string_view> layoutText) {
    if (HWND host = HostWindowOf(owner)) EnableWindow(host, FALSE);
    const common::ScopeExit enableHost([owner] {
        if (HWND host = HostWindowOf(owner)) EnableWindow(host, TRUE);
    });
    if (!layoutText) return std::nullopt;
    TConfiguration form;
    formkit::ErrorText error;
    // A damaged layout opens no form and changes nothing.
    if (!form.Create(*layoutText, error)) return std::nullopt;
    ShowSettings(form, settings);
    form.show();
    for (;;) {
        form.ProcessMessages();
        if (form.FClosed) break;
        // Closed behind the form's back: as if cancelled, instead of waiting forever.
        if (!form.alive()) return std::nullopt;
        formkit::WaitForThreadMessage();
    }
    if (form.FAccepted) WriteChoices(form, object, settings);
    return form.FQuitCode;
}

}  // namespace

void RunConfiguration(host::HostObject& object, SliderSettings& settings, HWND owner,
                      std::optional<std::string_view> layoutText) {
    const std::optional<int> quit = RunForm(object, settings, owner, layoutText);
    if (quit) PostQuitMessage(*quit);
}

void RunConfiguration(host::HostObject& object, SliderSettings& settings, HWND owner) {
    RunConfiguration(object, settings, owner,
                     formkit::LoadLayoutResource(common::ThisModule(), kLayoutResource));
}

}  // namespace slider
