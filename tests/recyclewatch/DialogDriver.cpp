#include "tests/recyclewatch/DialogDriver.h"

#include "recyclewatch/PropertiesIds.h"
#include "tests/support/HostWindow.h"

namespace trashtest {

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
    return TRUE;
}

}  // namespace

std::vector<HWND> FindAllPropertiesDialogs() {
    std::vector<HWND> found;
    EnumWindows(CollectPropertiesDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string ControlText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void SetControlText(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextA(dialog, id, text.c_str());
}

void SetChecked(HWND dialog, int id, bool checked) {
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Press(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

DialogView ReadDialog(HWND dialog) {
    DialogView view;
    view.status = ControlText(dialog, IDC_STATUS);
    view.checkInterval = ControlText(dialog, IDC_CHECK_INTERVAL);
    view.refreshInterval = ControlText(dialog, IDC_REFRESH_INTERVAL);
    view.criticalLimit = ControlText(dialog, IDC_CRITICAL_LIMIT);
    view.warningLimit = ControlText(dialog, IDC_WARNING_LIMIT);
    view.notifyCritical =
        SendDlgItemMessageA(dialog, IDC_NOTIFY_CRITICAL, BM_GETCHECK, 0, 0) == BST_CHECKED;
    view.notifyWarning =
        SendDlgItemMessageA(dialog, IDC_NOTIFY_WARNING, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return view;
}

DialogDriver::DialogDriver(std::function<void(HWND)> script, DWORD waitMs)
    : thread_([this, script, waitMs] {
          const DWORD start = GetTickCount();
          HWND dialog = nullptr;
          while (!(dialog = FindPropertiesDialog()) && GetTickCount() - start < waitMs) Sleep(10);
          if (!dialog) return;
          sawDialog_ = true;
          script(dialog);
      }) {}

DialogDriver::~DialogDriver() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace trashtest
