// Meterra's dialogs run as Tesselon runs them: TSConfig blocks this thread in
// the dialog's modal loop while a second thread plays the user.
#pragma once

#include "meter/MeterDialogIds.h"
#include "tests/meter/DialogDriver.h"
#include "tests/meter/MeterFixture.h"
#include "tests/support/Deadline.h"

#include <atomic>
#include <functional>
#include <thread>

namespace metertest {

constexpr char kConfigCaption[] = "Meterra Config";
constexpr char kAboutCaption[] = "About Meterra";

class DialogFixture : public MeterFixture {
protected:
    using User = std::function<void(HWND dialog)>;

    // Runs TSConfig for `block`; `user` gets the dialog once it is up and must
    // leave it closed. Dialogs it leaves open are closed (and the test fails),
    // so that a broken step cannot hang the suite.
    int32_t runConfig(meter::MeterSettings& block, const User& user, HWND owner = nullptr) {
        testsupport::ModalDriver player(
            [&] {
                if (HWND dialog = dialogs::WaitForDialog(uiThread, kConfigCaption)) user(dialog);
            },
            [&] { closeEverything(); });
        host::HostObject object = testsupport::ObjectRecord(1);
        const int32_t result = meterra->config(&object, &block, owner);
        player.callReturned();
        return result;
    }

    // The About box opened from `config`, once it is up.
    HWND openAbout(HWND config) {
        dialogs::PostClick(config, IDC_ABOUT);
        return dialogs::WaitForDialog(uiThread, kAboutCaption, config);
    }

    // Opens the colour chooser of one swatch.
    dialogs::ColourChooser openChooser(HWND config, int swatch) {
        dialogs::PostClick(config, swatch);
        return dialogs::ColourChooser(dialogs::WaitForColourChooser(uiThread, config));
    }
    // Confirms `colour` in the chooser of one swatch and waits until it is closed.
    void chooseColour(HWND config, int swatch, COLORREF colour) {
        const dialogs::ColourChooser chooser = openChooser(config, swatch);
        ASSERT_NE(chooser.window(), nullptr);
        chooser.type(colour);
        chooser.ok();
        ASSERT_TRUE(dialogs::WaitUntilGone(chooser.window()));
        // The choice is written when the chooser call has returned to the
        // dialog's handler, a moment after its window is gone: a message the
        // dialog answers is handled only after that handler is done.
        DWORD_PTR ignored = 0;
        const auto limit = static_cast<UINT>(testsupport::ScaledWait().count());
        EXPECT_NE(SendMessageTimeoutA(config, WM_NULL, 0, 0, SMTO_NORMAL, limit, &ignored), 0)
            << "the dialog did not come back from the colour chooser";
    }

    const DWORD uiThread = GetCurrentThreadId();

private:
    void closeEverything() const {
        for (HWND about : dialogs::ThreadWindows(uiThread, kAboutCaption))
            dialogs::PostClick(about, IDC_ABOUT_OK);
        for (HWND config : dialogs::ThreadWindows(uiThread, kConfigCaption)) {
            if (HWND chooser = GetWindow(config, GW_ENABLEDPOPUP); chooser && chooser != config)
                PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
            PostMessageA(config, WM_COMMAND, IDCANCEL, 0);
        }
    }
};

// Answers what reaches Tesselon's main window on the dialog's thread, as
// Tesselon would: every message the plug-in posts is handed to `answer`
// before the window records it.
class AnsweringHost {
public:
    using Answer = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
    AnsweringHost(HWND mainWindow, Answer answer) : window_(mainWindow), answer_(std::move(answer)) {
        SetPropA(window_, kProperty, this);
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~AnsweringHost() {
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropA(window_, kProperty);
    }
    AnsweringHost(const AnsweringHost&) = delete;
    AnsweringHost& operator=(const AnsweringHost&) = delete;

private:
    static constexpr char kProperty[] = "MeterTestAnsweringHost";
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<AnsweringHost*>(GetPropA(window, kProperty));
        if (message >= WM_USER) self->answer_(message, wParam, lParam);
        return CallWindowProcA(self->previous_, window, message, wParam, lParam);
    }

    HWND window_;
    Answer answer_;
    WNDPROC previous_ = nullptr;
};

}  // namespace metertest
