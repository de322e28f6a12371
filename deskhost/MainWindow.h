// Tesselon's part: the hidden main window of class and name "TSmain" that
// plug-ins find and post to.
#pragma once

#include <windows.h>

#include <cstdint>

namespace deskhost {

class HostEvents {
public:
    virtual void onRedrawRequest(uint32_t tag, int32_t id) = 0;
    virtual void onNotification(uint32_t code, int32_t id) = 0;
    virtual void onRemoveRequest(int32_t id) = 0;
    virtual void onTimer(UINT_PTR timer) = 0;
    virtual void onQuitRequest() = 0;

protected:
    ~HostEvents() = default;
};

// The desk's own deferred requests travel as messages, so that no object is
// destroyed inside one of its own window's handlers.
constexpr UINT kRemoveObjectMessage = WM_APP + 1;  // lParam id

// Never shown. Null when another "TSmain" window already exists: the
// plug-ins would post to whichever they found first.
HWND CreateMainWindow(HostEvents& events);

}  // namespace deskhost
