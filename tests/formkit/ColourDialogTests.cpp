// The colour chooser, answered from a second thread while it runs modally.
#include "formkit/ColorDialog.h"

#include "tests/formkit/WindowDriver.h"
#include "tests/support/ModalDriver.h"

#include <gtest/gtest.h>

namespace {

// Runs the modal colour chooser twice, once ending in OK and once in Cancel. Each time the main
// thread sits in ChooseColour while the driver's lambda finds the dialog, notes its owner and
// colour, sets another colour and presses the case's button. The notes are compared only after the
// call has returned.
TEST(ColourChooser, StartsAtTheGivenColourAndReturnsTheChoiceOnlyWhenConfirmed) {
    const struct {
        const char* what;
        int button;
        bool chosen;
        COLORREF after;
    } cases[] = {
        {"confirmed", IDOK, true, RGB(200, 150, 5)},
        {"cancelled", IDCANCEL, false, RGB(12, 34, 56)},
    };
    HWND owner =
        CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (const auto& c : cases) {
        COLORREF shown = 0;
        HWND chooserOwner = nullptr;
        // Taken outside the lambda, which runs on the driver's thread: there GetCurrentThreadId
        // would name the wrong thread.
        const DWORD mainThread = GetCurrentThreadId();
        testsupport::ModalDriver driver([&] {
            HWND chooser = testsupport::WaitForWindow(
                "the colour chooser to show", [&] { return formkittest::FindThreadDialog(mainThread); });
            if (chooser == nullptr) return;
            chooserOwner = GetWindow(chooser, GW_OWNER);
            // Has to be read before the new colour is set, or the starting colour is lost.
            shown = formkittest::ChooserColour(chooser);
            formkittest::SetChooserColour(chooser, RGB(200, 150, 5));
            formkittest::Press(GetDlgItem(chooser, c.button));
        });
        COLORREF colour = RGB(12, 34, 56);
        const bool chosen = formkit::ChooseColour(owner, colour);
        driver.callReturned();  // also tells a driver still waiting for the chooser that it is over
        EXPECT_EQ(shown, RGB(12, 34, 56)) << c.what;
        EXPECT_EQ(chooserOwner, owner) << c.what;
        EXPECT_EQ(chosen, c.chosen) << c.what;
        EXPECT_EQ(colour, c.after) << c.what;
    }
    DestroyWindow(owner);
}

}  // namespace
