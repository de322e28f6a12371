// The form layer's windows as their user sees them from the user thread of
// a modal driver (tests/support/ModalDriver.h) while the test's main thread
// sits in a modal loop.
#pragma once

#include <windows.h>

#include <string>

namespace formkittest {

// A visible dialog box (class "#32770") of the given thread, or null.
HWND FindThreadDialog(DWORD threadId);
std::string WindowText(HWND window);

// The system colour chooser, shown with its colour editor.
COLORREF ChooserColour(HWND chooser);
void SetChooserColour(HWND chooser, COLORREF colour);

// Presses a push button (posted, so a modal loop it starts does not block the caller).
void Press(HWND button);

}  // namespace formkittest
