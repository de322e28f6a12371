// The block a dialog edits, kept in that dialog's own DWLP_USER slot: stored
// at WM_INITDIALOG, fetched by every later message. A plug-in's dialog may
// be opened again for another object while the first is still up, since the
// host's messages are still dispatched, so no process-wide "block being
// edited" could tell the two apart.
#pragma once

#include <windows.h>

namespace common {

template <typename Data>
class DialogData {
public:
    static void store(HWND dialog, Data* data) {
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
    }
    // Null for the messages a dialog gets before WM_INITDIALOG.
    static Data* of(HWND dialog) {
        return reinterpret_cast<Data*>(GetWindowLongPtrA(dialog, DWLP_USER));
    }
};

}  // namespace common
