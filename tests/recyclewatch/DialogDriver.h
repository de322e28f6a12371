// Plays the user at the properties dialog: while the test's thread sits in
// TSConfig (inside the dialog's modal loop), a second thread finds the dialog,
// reads and sets its controls, and presses a button.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace trashtest {

struct DialogView {
    std::string status;
    std::string checkInterval, refreshInterval, criticalLimit, warningLimit;
    bool notifyCritical = false;
    bool notifyWarning = false;
};

DialogView ReadDialog(HWND dialog);
std::string ControlText(HWND dialog, int id);
void SetControlText(HWND dialog, int id, const std::string& text);
void SetChecked(HWND dialog, int id, bool checked);
// Presses OK (IDOK) or Cancel (IDCANCEL) the way a click on the button does.
void Press(HWND dialog, int id);

class DialogDriver {
public:
    // The script runs once the dialog is up; it must end the dialog.
    explicit DialogDriver(std::function<void(HWND dialog)> script, DWORD waitMs = 10000);
    ~DialogDriver();  // waits for the script
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool sawDialog() const { return sawDialog_; }

private:
    bool sawDialog_ = false;
    std::thread thread_;
};

// The properties dialog when it is up, else null.
HWND FindPropertiesDialog();
// Every properties dialog that is up.
std::vector<HWND> FindAllPropertiesDialogs();

}  // namespace trashtest
