#include "tests/recyclewatch/DialogDriver.h"

#include "recyclewatch/PropertiesIds.h"
#include "tests/support/HostWindow.h"

#include <gtest/gtest.h>

namespace trashwatchtest {

// A hidden dialog counts as none, so a caller does not get hold of one that is not yet shown.
HWND FindPropertiesDialog() {
    HWND dialog = FindWindowA("#32770", "Trashwatch Properties");
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

namespace {

// A named WINAPI function: on 32-bit Windows a lambda does not convert to a
// stdcall callback.
BOOL CALLBACK CollectPropertiesDialog(HWND window, LPARAM list) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (IsWindowVisible(window) && testsupport::CaptionOf(window) == "Trashwatch Properties" &&
        std::string(name) == "#32770")
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    // TRUE keeps EnumWindows going, so that every matching window is collected and not just the
    // first.
    return TRUE;
}

}  // namespace

std::vector<HWND> FindAllPropertiesDialogs() {
    std::vector<HWND> found;
    EnumWindows(CollectPropertiesDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

LRESULT SendToControl(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return testsupport::Send(GetDlgItem(dialog, id), message, wParam, lParam);
}

// BM_SETCHECK changes the mark without a BN_CLICKED notification, so the dialog is not told of it
// as it is by Press.
void SetChecked(HWND dialog, int id, bool checked) {
    SendToControl(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

DialogView ReadDialog(HWND dialog) {
    DialogView view;
    view.status = ControlText(dialog, IDC_STATUS);
    view.checkInterval = ControlText(dialog, IDC_CHECK_INTERVAL);
    view.refreshInterval = ControlText(dialog, IDC_REFRESH_INTERVAL);
    view.criticalLimit = ControlText(dialog, IDC_CRITICAL_LIMIT);
    view.warningLimit = ControlText(dialog, IDC_WARNING_LIMIT);
    view.notifyCritical = SendToControl(dialog, IDC_NOTIFY_CRITICAL, BM_GETCHECK) == BST_CHECKED;
    view.notifyWarning = SendToControl(dialog, IDC_NOTIFY_WARNING, BM_GETCHECK) == BST_CHECKED;
    return view;
}

DialogDriver::DialogDriver(std::function<void(HWND)> script)
    : driver_(
          [this, script = std::move(script)] {
              HWND dialog = testsupport::WaitForWindow(
                  "the properties dialog, or TSConfig's return without one", FindPropertiesDialog);
              if (!dialog) return;
              sawDialog_ = true;
              script(dialog);
          },
          [] {
              for (HWND open : FindAllPropertiesDialogs()) Press(open, IDCANCEL);
          }) {}

}  // namespace trashwatchtest
