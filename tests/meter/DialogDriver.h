// Meterra's dialogs as their user sees them from the user thread of a modal
// driver (tests/support/ModalDriver.h) while TSConfig runs the dialog's loop:
// the windows found by caption, the controls read and changed with messages,
// buttons and keys pressed.
#pragma once

#include "tests/support/ColourChooser.h"
#include "tests/support/ModalDriver.h"

#include <windows.h>

#include <string>

namespace metertest::dialogs {

using testsupport::Send;
using testsupport::ThreadWindows;
using testsupport::WaitUntil;
using testsupport::WaitUntilGone;

// The first shown window of `thread` with this caption (owned by `owner`
// when given). Null, and a failure, when none appeared before the modal call
// returned or the deadline passed.
HWND WaitForDialog(DWORD thread, const std::string& caption, HWND owner = nullptr);

inline std::string Text(HWND dialog, int id) { return testsupport::ControlText(dialog, id); }
inline void SetText(HWND dialog, int id, const std::string& text) {
    testsupport::SetControlText(dialog, id, text);
}
bool Checked(HWND dialog, int id);
int Selection(HWND dialog, int id);  // CB_ERR when nothing is selected
std::string SelectionText(HWND dialog, int id);
// Selects as the user does: the list changes and the parent is told.
void Select(HWND dialog, int id, int index);
// A click that opens nothing modal (check box, radio button): done on return.
void Click(HWND dialog, int id);
using testsupport::PostClick;
// Keys and the close box go through the dialog's own message loop.
void PostKey(HWND window, UINT virtualKey);
void PostCloseBox(HWND window);
// Waits until the dialog's thread has taken every message posted to it
// before this call: a posted key or command has then had its effect.
bool WaitUntilPostedTaken(HWND window);

// The platform colour chooser's driver is shared with the form layer's tests.
using testsupport::ColourChooser;
using testsupport::WaitForColourChooser;

}  // namespace metertest::dialogs
