#include "deskhost/ObjectWindow.h"

#include "common/Barrier.h"
#include "common/WindowSelf.h"

#include <windowsx.h>

namespace deskhost {

namespace {

constexpr char kClassName[] = "DeskhostObject";

LRESULT OnPaint(HWND window, DeskObject::WindowLink& link) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc) link.events->onPaint(*link.object, dc);
    EndPaint(window, &paint);
    return 0;
}

// Alt turns the whole window into a caption, so the system moves it, and the
// press arrives as a non-client message that no plug-in hook takes for its own.
LRESULT OnNcHitTest() { return MoveGestureHeld() ? HTCAPTION : HTCLIENT; }

// The capture lets a drag that leaves the window still end in it, so the
// plug-in's hook sees the release.
LRESULT OnLeftButtonDown(HWND window) {
    SetCapture(window);
    return 0;
}

LRESULT OnLeftButtonUp(HWND window, DeskObject::WindowLink& link, POINT client) {
    const bool captured = GetCapture() == window;
    if (captured) ReleaseCapture();
    RECT area;
    GetClientRect(window, &area);
    if (captured && PtInRect(&area, client)) link.events->onClick(*link.object);
    return 0;
}

LRESULT OnContextMenu(HWND window, DeskObject::WindowLink& link, LPARAM lParam) {
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (screen.x == -1 && screen.y == -1) {  // from the keyboard
        RECT area;
        GetWindowRect(window, &area);
        screen = POINT{area.left, area.top};
    }
    link.events->onContextMenu(*link.object, screen);
    return 0;
}

LRESULT CALLBACK ObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return common::Guarded<LRESULT>(0, [&]() -> LRESULT {
        DeskObject::WindowLink* link =
            common::WindowSelf<DeskObject::WindowLink>::At(window, message, lParam);
        if (!link || !link->events) return DefWindowProcA(window, message, wParam, lParam);
        switch (message) {
        case WM_PAINT: return OnPaint(window, *link);
        case WM_ERASEBKGND: return 1;
        case WM_NCHITTEST: return OnNcHitTest();
        // A quick second Alt+press is a caption double-click, which would
        // maximise: it moves like the first.
        case WM_NCLBUTTONDBLCLK: return DefWindowProcA(window, WM_NCLBUTTONDOWN, wParam, lParam);
        case WM_SYSCOMMAND:  // releasing Alt would enter a menu bar these windows lack
            if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_LBUTTONDOWN: return OnLeftButtonDown(window);
        case WM_LBUTTONUP:
            return OnLeftButtonUp(window, *link, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_CONTEXTMENU: return OnContextMenu(window, *link, lParam);
        case WM_MOVE: link->events->onMoved(*link->object); return 0;
        case WM_CLOSE: return 0;  // objects leave through Remove, never by Alt+F4
        default: return DefWindowProcA(window, message, wParam, lParam);
        }
    });
}

ATOM RegisterObjectClass() {
    static ATOM atom = 0;
    if (atom) return atom;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ObjectWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    atom = RegisterClassA(&windowClass);
    return atom;
}

}  // namespace

bool MoveGestureHeld() { return GetKeyState(VK_MENU) < 0; }

HWND CreateObjectWindow(DeskObject& object, ObjectEvents& events) {
    RegisterObjectClass();
    object.link.events = &events;
    const SIZE size = object.size();
    return CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, object.label().c_str(), WS_POPUP,
                           object.position.x, object.position.y, size.cx, size.cy, nullptr, nullptr,
                           GetModuleHandleA(nullptr), &object.link);
}

}  // namespace deskhost
