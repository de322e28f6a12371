// Plays the user at the properties dialog: while the test's thread sits in
// TSConfig (inside the dialog's modal loop), the user thread of a modal
// driver finds the dialog, reads and sets its controls, and presses a button.
#pragma once

#include "tests/support/ModalDriver.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace trashwatchtest {

struct DialogView {
    std::string status;
    std::string checkInterval, refreshInterval, criticalLimit, warningLimit;
    bool notifyCritical = false;
    bool notifyWarning = false;
};

// Every message to the dialog waits for its answer under the one deadline:
// a dialog that does not answer fails the test instead of losing the message.
LRESULT SendToControl(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
DialogView ReadDialog(HWND dialog);
using testsupport::ControlText;
using testsupport::SetControlText;
void SetChecked(HWND dialog, int id, bool checked);
// Presses OK (IDOK) or Cancel (IDCANCEL) the way a click on the button does.
inline void Press(HWND dialog, int id) { testsupport::PostClick(dialog, id); }

// Lives as long as one TSConfig call: made before it, destroyed once it has
// returned, which stops the looking and waits for the script. A dialog that
// never came up (one that cannot open ends TSConfig by itself) ends the wait
// then; sawDialog() tells which happened.
class DialogDriver {
public:
    // The script runs once the dialog is up; it must end the dialog. One
    // that leaves it open fails the test, and the dialog is cancelled.
    explicit DialogDriver(std::function<void(HWND dialog)> script);

    bool sawDialog() const { return sawDialog_; }

private:
    std::atomic<bool> sawDialog_{false};
    testsupport::ModalDriver driver_;
};

// The properties dialog when it is up, else null.
HWND FindPropertiesDialog();
// Every properties dialog that is up.
std::vector<HWND> FindAllPropertiesDialogs();

}  // namespace trashwatchtest
