// Plays Tesselon's main window: a hidden "TSmain" window that records every
// message posted to it, in order.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct PostedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const PostedMessage& other) const {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND handle() const { return window_; }
    const std::vector<PostedMessage>& messages() const { return messages_; }
    std::vector<PostedMessage> messagesOf(UINT message) const;
    void clear() { messages_.clear(); }

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    HWND window_ = nullptr;
    std::vector<PostedMessage> messages_;
};

// Dispatches what the calling thread's queue holds now, without waiting for
// more: at most `limit` messages, since a timer whose ticks take longer than
// its period keeps the queue from ever running dry.
void DispatchQueued(int limit = 1000);
// Dispatches everything queued up to now, and what handling it posts before
// a marker posted behind it: the marker is taken when they are done.
void PumpQueued();

// A window's caption as the system keeps it, read without a message: a thread
// that watches another thread's windows must never wait on that thread,
// which may itself be waiting for the watcher (GetWindowText sends
// WM_GETTEXT to a window of the same process).
std::string CaptionOf(HWND window);

}  // namespace testsupport
