// The object a window procedure serves, kept in the window's user data: the
// creation parameter from WM_NCCREATE on, or one set by hand for a window
// taken over after its creation. The 32-bit headers make the calls
// SetWindowLongA and GetWindowLongA, which every Windows has.
#pragma once

#include <windows.h>

namespace common {

template <typename T>
struct WindowSelf {
    // The window's object; null before WM_NCCREATE and after Forget.
    static T* Of(HWND window) { return reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

    static void Set(HWND window, T* self) {
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }

    // Once the window is going, nothing may reach an object that may be gone.
    static void Forget(HWND window) { Set(window, nullptr); }

    // For the head of a window procedure: at WM_NCCREATE the creation
    // parameter becomes the window's object; the window's object either way.
    static T* At(HWND window, UINT message, LPARAM lParam) {
        if (message == WM_NCCREATE)
            Set(window, static_cast<T*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams));
        return Of(window);
    }
};

}  // namespace common
