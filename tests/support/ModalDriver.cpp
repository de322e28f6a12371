#include "tests/support/ModalDriver.h"

#include "tests/support/Deadline.h"
#include "tests/support/HostWindow.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// The flag of the modal call that this thread's user plays against.
thread_local const std::atomic<bool>* tCallReturned = nullptr;

struct Search {
    const std::string* caption;
    HWND owner;
    std::vector<HWND> found;
};

// A named WINAPI function: on 32-bit Windows a lambda does not convert to a
// stdcall callback.
BOOL CALLBACK Collect(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (CaptionOf(window) != *search->caption) return TRUE;
    if (search->owner && GetWindow(window, GW_OWNER) != search->owner) return TRUE;
    // A modal dialog is shown once it has initialised its controls.
    if (IsWindowVisible(window)) search->found.push_back(window);
    return TRUE;
}

}  // namespace

ModalDriver::ModalDriver(std::function<void()> play, std::function<void()> rescue)
    : thread_([this, play = std::move(play), rescue = std::move(rescue)] {
          tCallReturned = &returned_;
          play();
          if (!rescue) return;
          if (!::testing::Test::HasFatalFailure() &&
              WaitUntil("the modal call to return once the user was done",
                        [&] { return returned_.load(); }))
              return;
          while (!returned_) {
              rescue();
              WaitWithoutPumping("the modal call to return after the rescue",
                                 [&] { return returned_.load(); });
          }
      }) {}

ModalDriver::~ModalDriver() { callReturned(); }

void ModalDriver::callReturned() {
    returned_ = true;
    if (thread_.joinable()) thread_.join();
}

bool ModalCallReturned() { return tCallReturned && tCallReturned->load(); }

std::vector<HWND> ThreadWindows(DWORD thread, const std::string& caption, HWND owner) {
    Search search{&caption, owner, {}};
    EnumThreadWindows(thread, Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool WaitUntil(const std::string& what, const std::function<bool()>& done) {
    bool met = false;
    WaitWithoutPumping(what.c_str(), [&] {
        // The return read first: a condition read after it is the one the call
        // left (a dialog is destroyed before its call returns), where one read
        // before it may be from just before the end.
        const bool returned = ModalCallReturned();
        met = done();
        return met || returned;
    });
    return met;
}

HWND WaitForWindow(const std::string& what, const std::function<HWND()>& find) {
    HWND found = nullptr;
    WaitUntil(what, [&] {
        found = find();
        return found != nullptr;
    });
    return found;
}

bool WaitUntilGone(HWND window, const std::string& what) {
    return WaitUntil(what, [&] { return !IsWindow(window); });
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    const auto limit = static_cast<UINT>(ScaledWait().count());
    if (SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, limit, &result) == 0) {
        const DWORD error = GetLastError();
        ADD_FAILURE() << "window " << window << " did not answer message 0x" << std::hex << message
                      << std::dec
                      << (error == ERROR_TIMEOUT ? " within " + std::to_string(limit) + " ms"
                                                 : " (error " + std::to_string(error) + ")");
    }
    return static_cast<LRESULT>(result);
}

std::string ControlText(HWND dialog, int id) {
    char text[512] = {};
    Send(GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

void SetControlText(HWND dialog, int id, const std::string& text) {
    Send(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void PostClick(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace testsupport
