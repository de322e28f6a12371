// The platform's colour chooser, driven as its user does from a thread other
// than the one whose modal loop runs it. Every message is sent with a
// timeout, so a stuck chooser fails the test instead of hanging it.
#pragma once

#include <windows.h>

namespace testsupport {

class ColourChooser {
public:
    explicit ColourChooser(HWND window) : window_(window) {}
    HWND window() const { return window_; }
    COLORREF shown() const;            // the red, green and blue fields
    void type(COLORREF colour) const;  // types into the red, green and blue fields
    bool fullyOpen() const;            // the "define custom colours" part is already open
    void addToCustomColours() const;
    void pickCustomColour(int index) const;  // a click on custom colour `index` (0..15)
    // Posted: the chooser ends its own modal loop.
    void ok() const;
    void cancel() const;

private:
    HWND window_;
};

// The chooser that `owner` opened on `thread`, once it is shown. A chooser
// that does not show within the wait's limit fails the test (and gives
// null). On the user thread of a modal driver the wait ends at once, null
// and without a failure, once the driven call (TSConfig, the colour dialog)
// has returned, since no chooser can come any more.
HWND WaitForColourChooser(DWORD thread, HWND owner);

}  // namespace testsupport
