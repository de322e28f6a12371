/*
 * Finds and drives another thread's windows through plain Win32 calls. The search passes the
 * address of its result through the LPARAM, and the callback fills it; colour work goes to
 * testsupport::ColourChooser.
 */
#include "tests/formkit/WindowDriver.h"

#include "tests/support/ColourChooser.h"

namespace formkittest {

namespace {

// A named WINAPI function: on 32-bit Windows a lambda does not convert to a
// stdcall callback.
BOOL CALLBACK TakeVisibleDialog(HWND window, LPARAM result) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(result) = window;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindThreadDialog(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    // The count really copied sets the length, which drops the spare byte for the terminator.
    text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], length + 1)));
    return text;
}

COLORREF ChooserColour(HWND chooser) { return testsupport::ColourChooser(chooser).shown(); }

void SetChooserColour(HWND chooser, COLORREF colour) {
    testsupport::ColourChooser(chooser).type(colour);
}

void Press(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

}  // namespace formkittest
