// Plays Tesselon's main window for the benchmark: a "TSmain" window that
// hands every redraw request and notification to a handler, as Tesselon
// answers a redraw request with TSDrawMsg.
#pragma once

#include "common/Raii.h"

#include <windows.h>

#include <functional>

namespace bench {

class BenchHost {
public:
    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
    BenchHost();
    ~BenchHost();
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    long received() const { return received_; }

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    common::UniqueWindow window_;
    Handler handler_;
    long received_ = 0;
};

// Runs the thread's message loop for the given time, as a host's idle loop does.
void RunMessageLoop(double seconds);
// Dispatches whatever is queued now, without waiting.
void DrainMessages();

}  // namespace bench
