#include "tests/meter/DialogDriver.h"

#include "common/Raii.h"
#include "tests/support/Deadline.h"
#include "tests/support/HostWindow.h"

#include <gtest/gtest.h>

namespace dialogs {

namespace {

// The flag of the modal call that this thread's user plays against.
thread_local const std::atomic<bool>* tCallReturned = nullptr;

struct Search {
    const std::string* caption;
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (testsupport::CaptionOf(window) != *search->caption) return TRUE;
    if (search->owner && GetWindow(window, GW_OWNER) != search->owner) return TRUE;
    // A modal dialog is shown once it has initialised its controls.
    if (IsWindowVisible(window)) search->found.push_back(window);
    return TRUE;
}

// The marker that WaitUntilPostedTaken posts, and whether the dialog's
// thread has taken it from its queue.
const UINT kMarker = RegisterWindowMessageA("MeterDialogDriverMarker");
std::atomic<bool> markerTaken{false};

LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == kMarker) markerTaken = true;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

UserThread::UserThread(std::function<void()> play, std::function<void()> rescue)
    : thread_([this, play = std::move(play), rescue = std::move(rescue)] {
          tCallReturned = &returned_;
          play();
          if (WaitUntil("the modal call to return once the user was done",
                        [&] { return returned_.load(); }))
              return;
          // A dialog left open would hold the suite for ever: close it.
          while (!returned_) {
              rescue();
              testsupport::WaitWithoutPumping("the modal call to return after the rescue",
                                              [&] { return returned_.load(); });
          }
      }) {}

UserThread::~UserThread() { callReturned(); }

void UserThread::callReturned() {
    returned_ = true;
    if (thread_.joinable()) thread_.join();
}

bool CallReturned() { return tCallReturned && tCallReturned->load(); }

HWND WaitForColourChooser(DWORD thread, HWND owner) {
    return testsupport::WaitForColourChooser(thread, owner, tCallReturned);
}

std::vector<HWND> ThreadWindows(DWORD thread, const std::string& caption, HWND owner) {
    Search search{&caption, owner, {}};
    EnumThreadWindows(thread, Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(DWORD thread, const std::string& caption, HWND owner) {
    HWND found = nullptr;
    const std::string what = "the \"" + caption + "\" window";
    WaitUntil(what.c_str(), [&] {
        const auto windows = ThreadWindows(thread, caption, owner);
        found = windows.empty() ? nullptr : windows.front();
        return found != nullptr;
    });
    if (!found && CallReturned())
        ADD_FAILURE() << "the modal call returned before " << what << " appeared";
    return found;
}

bool WaitUntil(const char* what, const std::function<bool()>& done) {
    bool met = false;
    testsupport::WaitWithoutPumping(what, [&] {
        // The return read first: a condition read after it is the one the call
        // left (a dialog is destroyed before its call returns), where one read
        // before it may be from just before the end.
        const bool returned = CallReturned();
        met = done();
        return met || returned;
    });
    return met;
}

bool WaitUntilGone(HWND window) {
    return WaitUntil("a window to close", [&] { return !IsWindow(window); });
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    const auto limit = static_cast<UINT>(testsupport::ScaledWait().count());
    if (SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, limit, &result) == 0)
        ADD_FAILURE() << "message " << message << " to window " << window << " went unanswered (error "
                      << GetLastError() << ")";
    return static_cast<LRESULT>(result);
}

std::string Text(HWND dialog, int id) {
    char text[512] = {};
    Send(GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

void SetText(HWND dialog, int id, const std::string& text) {
    Send(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool Checked(HWND dialog, int id) { return Send(GetDlgItem(dialog, id), BM_GETCHECK) == BST_CHECKED; }

int Selection(HWND dialog, int id) {
    return static_cast<int>(Send(GetDlgItem(dialog, id), CB_GETCURSEL));
}

std::string SelectionText(HWND dialog, int id) {
    const int index = Selection(dialog, id);
    if (index == CB_ERR) return {};
    char text[256] = {};
    Send(GetDlgItem(dialog, id), CB_GETLBTEXT, static_cast<WPARAM>(index),
         reinterpret_cast<LPARAM>(text));
    return text;
}

void Select(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    Send(list, CB_SETCURSEL, static_cast<WPARAM>(index));
    Send(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void Click(HWND dialog, int id) { Send(GetDlgItem(dialog, id), BM_CLICK); }

void PostClick(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PostKey(HWND window, UINT virtualKey) {
    const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    PostMessageA(window, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    PostMessageA(window, WM_KEYUP, virtualKey, 1 | (scan << 16) | (3u << 30));
}

void PostCloseBox(HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

bool WaitUntilPostedTaken(HWND window) {
    // The queue is first in, first out: once the dialog's loop has taken a
    // marker posted now, it has dispatched everything posted before it.
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    const common::UniqueHook hook(SetWindowsHookExA(WH_GETMESSAGE, WatchMessages, nullptr, thread));
    if (!hook) {
        ADD_FAILURE() << "cannot watch the dialog's queue (error " << GetLastError() << ")";
        return false;
    }
    markerTaken = false;
    PostMessageA(window, kMarker, 0, 0);
    return WaitUntil("the dialog's thread to take the messages posted to it",
                     [] { return markerTaken.load(); });
}

}  // namespace dialogs
