// The watcher's properties dialog: the bin's current size, the two intervals
// and the two limit notifications of one object.
#pragma once

#include "recyclewatch/RecycleWatchSettings.h"

#include <windows.h>

#include <cstdint>

namespace recyclewatch {

// Runs dialog 102 modally over the block, which it edits in place; true when
// the user pressed OK. A dialog that cannot open counts as cancelled.
bool showPropertiesDialog(HINSTANCE module, HWND owner, RecycleWatchSettings* settings);

INT_PTR CALLBACK propertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The sentence on the bin's size and the object's limits, from string 1 of
// the module; at most 255 characters. A fixed buffer: nothing in Trashwatch
// allocates, so nothing in it can throw.
struct StatusSentence {
    char text[256];
};
StatusSentence formatStatusSentence(HINSTANCE module, uint64_t itemCount, uint64_t byteTotal,
                                    const RecycleWatchSettings& settings);

}  // namespace recyclewatch
