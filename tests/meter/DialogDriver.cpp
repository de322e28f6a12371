#include "tests/meter/DialogDriver.h"

#include "common/Raii.h"

#include <gtest/gtest.h>

#include <atomic>

namespace metertest::dialogs {

namespace {

// The marker that WaitUntilPostedTaken posts, and whether the dialog's
// thread has taken it from its queue.
const UINT kMarker = RegisterWindowMessageA("MeterDialogDriverMarker");
// Set by the hook on the dialog's thread and read by the waiting thread, hence atomic. It is one
// flag for the whole process, so it serves one WaitUntilPostedTaken at a time.
std::atomic<bool> markerTaken{false};

LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // The PM_REMOVE test matters: a peek that leaves the marker in the queue reaches the hook too,
    // and would report it before it was taken.
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == kMarker) markerTaken = true;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

HWND WaitForDialog(DWORD thread, const std::string& caption, HWND owner) {
    const std::string what = "the \"" + caption + "\" window";
    HWND found = testsupport::WaitForWindow(what, [&] {
        const auto windows = ThreadWindows(thread, caption, owner);
        return windows.empty() ? nullptr : windows.front();
    });
    if (!found && testsupport::ModalCallReturned())
        ADD_FAILURE() << "the modal call returned before " << what << " appeared";
    return found;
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
    // CB_SETCURSEL does not make the combo box notify its parent, so the CBN_SELCHANGE that a
    // user's choice would cause is sent by hand.
    Send(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void Click(HWND dialog, int id) { Send(GetDlgItem(dialog, id), BM_CLICK); }

void PostKey(HWND window, UINT virtualKey) {
    const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    // The low word is a repeat count of 1 and the scan code starts at bit 16. The key-up adds bits
    // 30 and 31, for a key that was down and is now released: with scan code 1, 0x00010001 becomes
    // 0xC0010001.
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
    // Cleared before the marker is posted: clearing it afterwards could wipe out a marker already
    // taken and leave the wait to run to its deadline.
    markerTaken = false;
    PostMessageA(window, kMarker, 0, 0);
    return WaitUntil("the dialog's thread to take the messages posted to it",
                     [] { return markerTaken.load(); });
}

}  // namespace metertest::dialogs
