#include "tests/slider/ConfigDriver.h"

#include "tests/formkit/WindowDriver.h"
#include "tests/support/ColourChooser.h"
#include "tests/support/ModalDriver.h"

#include <gtest/gtest.h>

#include <atomic>

namespace slidertest {

HWND FormView::control(const std::string& name) const {
    // A name the layout does not know gives null, just like an id without a control.
    const auto id = layout_.controlId(name);
    return id ? GetDlgItem(form_, *id) : nullptr;
}

std::string FormView::text(const std::string& name) const {
    return formkittest::WindowText(control(name));
}

void FormView::type(const std::string& name, const std::string& characters) const {
    // The cast keeps a byte above 0x7F from being sign-extended: 0xE9 arrives as 0xE9, not as
    // 0xFFFFFFE9.
    for (char c : characters) PostMessageA(control(name), WM_CHAR, static_cast<unsigned char>(c), 1);
    settle();
}

void FormView::press(const std::string& name, const std::vector<WPARAM>& keys) const {
    for (WPARAM key : keys) {
        PostMessageA(control(name), WM_KEYDOWN, key, 1);
        // The top two bits say that the key was down and is now being released, and the low bits
        // hold a repeat count of 1, as for a real key-up.
        PostMessageA(control(name), WM_KEYUP, key, 0xC0000001);
    }
    settle();
}

void FormView::clear(const std::string& name) const {
    // Sent, so the selection is in place before the posted backspace deletes it.
    SendMessageA(control(name), EM_SETSEL, 0, -1);
    type(name, "\b");
}

void FormView::pick(const std::string& name, int index) const {
    HWND list = control(name);
    // CB_SETCURSEL does not raise CBN_SELCHANGE by itself, so the form is told separately. Both
    // messages are sent, so the form's handler has run when pick returns.
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(form_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

int FormView::selected(const std::string& name) const {
    return static_cast<int>(SendMessageA(control(name), CB_GETCURSEL, 0, 0));
}

std::vector<std::string> FormView::entries(const std::string& name) const {
    std::vector<std::string> found;
    HWND list = control(name);
    const int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, i, 0);
        // CB_GETLBTEXT also writes a terminating NUL, which needs one byte more than the reported
        // length: "a.bmp" reports 5, gets a buffer of 6 and is cut back to 5.
        std::string entry(static_cast<size_t>(length) + 1, '\0');
        SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&entry[0]));
        entry.resize(static_cast<size_t>(length));
        found.push_back(entry);
    }
    return found;
}

void FormView::click(const std::string& name) const { formkittest::Press(control(name)); }

void FormView::print(const std::string& name, HDC dc) const {
    SendMessageA(control(name), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
}

COLORREF FormView::chooseColour(const std::string& button, COLORREF colour, bool confirm) const {
    click(button);
    const testsupport::ColourChooser chooser(
        testsupport::WaitForColourChooser(GetWindowThreadProcessId(form_, nullptr), form_));
    if (chooser.window() == nullptr) {
        if (testsupport::ModalCallReturned())
            ADD_FAILURE() << "the form closed instead of showing the colour chooser";
        return 0;
    }
    const COLORREF shown = chooser.shown();
    chooser.type(colour);
    confirm ? chooser.ok() : chooser.cancel();
    testsupport::WaitUntilGone(chooser.window(), "the colour chooser to close");
    return shown;
}

namespace {

// The last marker posted, and the last one the form's thread handled.
std::atomic<long> markersPosted{0};
std::atomic<long> markerHandled{0};

// Runs on the thread that created the marker window, whenever that thread's loop dispatches a
// message to it; the driver thread reads the stored number.
LRESULT CALLBACK MarkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        markerHandled = static_cast<long>(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateMarker() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MarkerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ConfigDriverMarker";
    // From the second call on this fails because the class already exists; the result is ignored
    // and CreateWindowA uses the class registered first.
    RegisterClassA(&windowClass);
    return CreateWindowA("ConfigDriverMarker", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

// Posted messages of a thread are handled in order, so once a marker is
// handled, everything posted before it is done. Not what those messages
// posted in turn: the form's loop translates each key press into a
// character that it posts behind everything queued, the first marker
// included. A second marker, posted once the first is handled, queues
// behind those characters. Once TSConfig has returned nothing handles
// markers any more, and nothing is left to settle.
void FormView::settle() const {
    for (int round = 0; round < 2; ++round) {
        const long marker = ++markersPosted;
        PostMessageA(marker_, WM_APP, static_cast<WPARAM>(marker), 0);
        if (!testsupport::WaitUntil("the form's thread to handle what the driver posted",
                                    [&] { return markerHandled >= marker; }))
            return;
    }
}

formkit::Layout ConfigurationLayout(const testsupport::PluginLibrary& library) {
    // A missing resource and a layout that does not parse both end as an empty layout, in which no
    // control name is found.
    const auto text = formkit::LoadLayoutResource(library.module(), "CONFIGURATION");
    if (!text) return {};
    auto parsed = formkit::ParseLayout(*text);
    return parsed.layout ? *parsed.layout : formkit::Layout{};
}

HWND FindConfigurationForm(DWORD threadId) {
    // FindWindowA searches the top-level windows of all processes, so the caption alone is not
    // enough and the owning thread is compared too.
    HWND form = FindWindowA(nullptr, "Configuration");
    if (form == nullptr || !IsWindowVisible(form)) return nullptr;
    return GetWindowThreadProcessId(form, nullptr) == threadId ? form : nullptr;
}

int32_t ConfigureWhile(const testsupport::PluginLibrary& library, host::HostObject& object,
                       slider::SliderSettings& settings, HWND owner,
                       const std::function<void(FormView&)>& drive, bool* formShown) {
    const formkit::Layout layout = ConfigurationLayout(library);
    const DWORD mainThread = GetCurrentThreadId();
    bool shown = false;
    HWND marker = CreateMarker();
    const int32_t result = testsupport::RunModal(
        [&] { return library.config(&object, &settings, owner); },
        [&] {
            HWND form = testsupport::WaitForWindow("the configuration form to show",
                                                   [&] { return FindConfigurationForm(mainThread); });
            if (form == nullptr) return;
            shown = true;
            FormView view(form, layout, marker);
            drive(view);
        },
        [&] {
            if (HWND form = FindConfigurationForm(mainThread))
                FormView(form, layout, marker).click("Button2");
        });
    DestroyWindow(marker);
    if (formShown) *formShown = shown;
    return result;
}

}  // namespace slidertest
