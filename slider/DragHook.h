// Dragging, first half: a mouse hook on the loading thread notices a left
// press on a slider's window, records the cursor while the button is held and
// asks Tesselon to redraw that slider. DragStep does the rest at that draw.
#pragma once

#include <windows.h>

#include <cstdint>

namespace slider {

struct DragState {
    uint8_t dragging;
    uint32_t dragWindow;
    int32_t dragId;
    int32_t dragTag;
    // Low 16 bits of the cursor's screen position at the last movement of a
    // drag, read as signed: monitors left of or above the primary one have
    // negative coordinates.
    int16_t cursorX;
    int16_t cursorY;
};
// The drag as the hook last saw it; only the hook changes it.
const DragState& CurrentDrag();
// Back to no drag, as at load; for tests that link the modules directly.
void ResetDrag();

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM record);

// For the loading thread only: the slider windows belong to it.
void InstallMouseHook();
void RemoveMouseHook();
bool MouseHookInstalled();

}  // namespace slider
