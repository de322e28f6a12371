#include "formkit/Messages.h"

#include <windows.h>

namespace formkit {

std::optional<int> DrainThreadMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return std::nullopt;
}

void WaitForThreadMessage() { WaitMessage(); }

}  // namespace formkit
