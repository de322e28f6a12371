#include "slider/DragHook.h"

#include "common/Barrier.h"
#include "common/Raii.h"
#include "host/HostContract.h"
#include "slider/Slots.h"

namespace slider {

DragState dragState{};

namespace {

common::UniqueHook mouseHook;

// The last live slot with the window wins, as the scan does not stop early.
void OnLeftButtonDown(HWND window) {
    const uint32_t word = host::WordFromHandle(window);
    for (int slot = 0; slot < slotTable.objectCount; ++slot) {
        if (!IsLiveSlot(slot) || slotTable.slots[slot].window != word) continue;
        dragState.dragging = 1;
        const Slot& hit = slotTable.slots[slot];
        dragState.dragWindow = hit.window;
        dragState.dragId = hit.id;
        dragState.dragTag = hit.tag;
    }
}

void OnMouseMove(POINT cursor) {
    if (!dragState.dragging) return;
    dragState.cursorX = static_cast<int16_t>(cursor.x);
    dragState.cursorY = static_cast<int16_t>(cursor.y);
    host::PostRedrawRequest(dragState.dragTag, dragState.dragId);
}

void OnLeftButtonUp() { dragState.dragging = 0; }

}  // namespace

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM record) {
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
    mouseHook.reset(SetWindowsHookExA(WH_MOUSE, MouseHookProc, nullptr, GetCurrentThreadId()));
}

void RemoveMouseHook() { mouseHook.reset(); }

bool MouseHookInstalled() { return static_cast<bool>(mouseHook); }

}  // namespace slider
