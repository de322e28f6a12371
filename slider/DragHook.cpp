/*
 * Keeps one drag record that the mouse hook updates and other code reads. A press on a live slot's
 * window starts a drag, each move then stores the cursor and posts a redraw request for that slot,
 * and a release ends it. Moves outside a drag are ignored.
 */
#include "slider/DragHook.h"

#include "common/Barrier.h"
#include "common/Raii.h"
#include "host/HostContract.h"
#include "slider/Slots.h"

namespace slider {

namespace {

DragState dragState{};

common::UniqueHook mouseHook;

void OnLeftButtonDown(HWND window) {
    const Slot* hit = LiveSlotOfWindow(host::WordFromHandle(window));
    if (!hit) return;
    dragState.dragging = 1;
    dragState.dragWindow = hit->window;
    dragState.dragId = hit->id;
    dragState.dragTag = hit->tag;
}

void OnMouseMove(POINT cursor) {
    if (!dragState.dragging) return;
    dragState.cursorX = static_cast<int16_t>(cursor.x);
    dragState.cursorY = static_cast<int16_t>(cursor.y);
    host::PostRedrawRequest(dragState.dragTag, dragState.dragId);
}

// Only the flag is cleared; the slot and last cursor position stay readable until the next press
// or reset.
void OnLeftButtonUp() { dragState.dragging = 0; }

}  // namespace

const DragState& CurrentDrag() { return dragState; }

void ResetDrag() { dragState = DragState{}; }

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM record) {
    // Windows requires negative codes to be passed on unprocessed.
    if (code < 0) return CallNextHookEx(mouseHook.get(), code, message, record);
    return common::Guarded<LRESULT>(0, [&] {
        const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(record);
        if (!mouse) return LRESULT{0};
        switch (message) {
        case WM_LBUTTONDOWN: OnLeftButtonDown(mouse->hwnd); break;
        case WM_MOUSEMOVE: OnMouseMove(mouse->pt); break;
        case WM_LBUTTONUP: OnLeftButtonUp(); break;
        default: break;
        }
        return LRESULT{0};
    });
}

void InstallMouseHook() {
    // A null module suits a hook limited to a thread of this process.
    mouseHook.reset(SetWindowsHookExA(WH_MOUSE, MouseHookProc, nullptr, GetCurrentThreadId()));
}

void RemoveMouseHook() { mouseHook.reset(); }

bool MouseHookInstalled() { return static_cast<bool>(mouseHook); }

}  // namespace slider
