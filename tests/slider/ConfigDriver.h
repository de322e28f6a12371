// Drives Sliderra's live configuration form from a second thread while
// TSConfig runs its loop on the test's main thread, as a user would: typing,
// picking list entries, pressing buttons.
#pragma once

#include "slider/SliderSettings.h"
#include "formkit/Layout.h"
#include "tests/support/PluginLibrary.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace slidertest {

// The open form, found by its caption; controls are found by their names in
// the layout the DLL carries.
class FormView {
public:
    // marker: a window of the form's thread that notes the WM_APP messages it
    // handles, so the driver can tell when everything it posted is done.
    FormView(HWND form, const formkit::Layout& layout, HWND marker)
        : form_(form), layout_(layout), marker_(marker) {}

    HWND form() const { return form_; }
    HWND control(const std::string& name) const;
    std::string text(const std::string& name) const;
    // Each character as the edit receives typed ones (after translation).
    void type(const std::string& name, const std::string& characters) const;
    // Key presses (virtual keys), translated into characters by the form's loop.
    void press(const std::string& name, const std::vector<WPARAM>& keys) const;
    // Selects everything and deletes it, as a user would.
    void clear(const std::string& name) const;
    // What a mouse pick does: select the entry, tell the form it changed.
    void pick(const std::string& name, int index) const;
    int selected(const std::string& name) const;
    std::vector<std::string> entries(const std::string& name) const;
    void click(const std::string& name) const;
    // Paints a control into the DC (WM_PRINTCLIENT), on the form's thread.
    void print(const std::string& name, HDC dc) const;
    // Opens the colour chooser of a colour button ("Button3" BkG, "Button4"
    // Slider), types the colour, confirms or cancels it and waits until the
    // chooser is gone; returns the colour it showed at first (0 when none
    // showed, which fails the test).
    COLORREF chooseColour(const std::string& button, COLORREF colour, bool confirm) const;
    // Waits until the form's thread has handled everything posted so far,
    // the characters its loop made of posted key presses included; a form
    // that does not get there fails the test.
    void settle() const;

private:
    HWND form_;
    const formkit::Layout& layout_;
    HWND marker_;
};

// The form's layout, read from the loaded DLL's resource.
formkit::Layout ConfigurationLayout(const testsupport::PluginLibrary& library);

// The visible "Configuration" form of the thread, or null.
HWND FindConfigurationForm(DWORD threadId);

// Runs TSConfig on this thread while drive(view) runs on a second thread
// once the form shows. A drive cut short by a fatal failure leaves the form
// cancelled; one that answered it must see TSConfig return within the wait's
// limit, else the test fails and the form is cancelled: a failed expectation
// cannot hang the suite. A TSConfig that returns without showing the form
// ends the wait for it at once; formShown tells whether drive ran at all.
int32_t ConfigureWhile(const testsupport::PluginLibrary& library, host::HostObject& object,
                       slider::SliderSettings& settings, HWND owner,
                       const std::function<void(FormView&)>& drive, bool* formShown = nullptr);

}  // namespace slidertest
