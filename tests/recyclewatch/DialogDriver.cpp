#include "tests/recyclewatch/DialogDriver.h"

#include "recyclewatch/PropertiesIds.h"
#include "tests/support/Deadline.h"
#include "tests/support/HostWindow.h"

#include <gtest/gtest.h>

namespace trashwatchtest {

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

LRESULT SendToControl(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    const auto limit = static_cast<UINT>(testsupport::ScaledWait().count());
    if (!SendMessageTimeoutA(GetDlgItem(dialog, id), message, wParam, lParam, SMTO_NORMAL, limit,
                             &answer))
        ADD_FAILURE() << "control " << id << " of the properties dialog did not answer message 0x"
                      << std::hex << message << " (error " << std::dec << GetLastError() << ")";
    return static_cast<LRESULT>(answer);
}

std::string ControlText(HWND dialog, int id) {
    char text[512] = {};
    SendToControl(dialog, id, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

void SetControlText(HWND dialog, int id, const std::string& text) {
    SendToControl(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void SetChecked(HWND dialog, int id, bool checked) {
    SendToControl(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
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
    view.notifyCritical = SendToControl(dialog, IDC_NOTIFY_CRITICAL, BM_GETCHECK) == BST_CHECKED;
    view.notifyWarning = SendToControl(dialog, IDC_NOTIFY_WARNING, BM_GETCHECK) == BST_CHECKED;
    return view;
}

DialogDriver::DialogDriver(std::function<void(HWND)> script)
    : thread_([this, script] {
          HWND dialog = nullptr;
          testsupport::WaitWithoutPumping("the properties dialog, or TSConfig's return without one",
                                          [&] {
                                              dialog = FindPropertiesDialog();
                                              return dialog != nullptr || configReturned_.load();
                                          });
          if (!dialog) return;
          sawDialog_ = true;
          script(dialog);
          if (testsupport::WaitWithoutPumping("TSConfig to return once the script was done",
                                              [&] { return configReturned_.load(); }))
              return;
          // A dialog the script left open would hold the suite for ever.
          while (!configReturned_) {
              for (HWND open : FindAllPropertiesDialogs()) Press(open, IDCANCEL);
              testsupport::WaitWithoutPumping("TSConfig to return after a cancel",
                                              [&] { return configReturned_.load(); });
          }
      }) {}

DialogDriver::~DialogDriver() {
    configReturned_ = true;
    if (thread_.joinable()) thread_.join();
}

}  // namespace trashwatchtest
