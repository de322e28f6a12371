/*
 * Counts the threads of the process, times a callback, checks recorded notifications against known
 * codes and ids, and answers a modal dialog from a timer. The driver's constructor puts the object
 * into a file-level pointer and starts a thread timer; the timer callback has no object of its
 * own, so it reaches the driver through that pointer, looks for a visible dialog on the current
 * thread and hands it to answer(). The creating thread has to dispatch messages for this to
 * happen. As there is one pointer, a second driver alive at the same time would take over from the
 * first.
 */
#include "tests/robustness/WatcherHarness.h"

#include "recyclewatch/PropertiesIds.h"

#include <tlhelp32.h>

#include <string>

namespace robustness {

int ThreadCount() {
    // A thread snapshot covers the whole system whatever process id is passed, hence the owner
    // check in the loop.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int count = 0;
    THREADENTRY32 entry{};
    // Thread32First fails unless dwSize is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

double TimeMs(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

::testing::AssertionResult OnlyKnownNotifications(const testsupport::HostWindow& window,
                                                  const std::set<int32_t>& ids) {
    for (const auto& posted : window.messagesOf(host::kObjectNotification)) {
        const auto code = static_cast<uint32_t>(posted.wParam);
        const auto id = static_cast<int32_t>(posted.lParam);
        if (code < kFirstCode || code > kLastCode)
            return ::testing::AssertionFailure() << "unknown code " << code << " for id " << id;
        if (!ids.count(id)) return ::testing::AssertionFailure() << "code " << code << " for unknown id " << id;
    }
    return ::testing::AssertionSuccess();
}

namespace {

DialogDriver* activeDriver = nullptr;

HWND FindDialog() {
    HWND found = nullptr;
    // Returning FALSE from the callback ends the enumeration at the first match; without a match
    // found stays null. "#32770" is the window class of standard dialog boxes.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            char name[16] = "";
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) == "#32770" && IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string RandomText(std::mt19937& random) {
    static const char* const samples[] = {"0", "1", "4", "99", "4294967295", "4294967296", "-1",
                                          "", "abc", "12abc", " 7", "99999999999999999999", "0x10"};
    // About one text in four is 0 to 39 printable characters (32 + 0..94 runs from space to '~');
    // the others are samples near the limits of number parsing, such as 4294967295, the largest
    // 32-bit unsigned value, and its successor.
    if (random() % 4 == 0) {
        std::string text;
        const size_t length = random() % 40;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>(32 + random() % 95);
        return text;
    }
    return samples[random() % (sizeof samples / sizeof samples[0])];
}

}  // namespace

DialogDriver::DialogDriver(std::mt19937& random) : random_(random) {
    activeDriver = this;
    // Without a window the timer gets a new id from SetTimer, so the returned value is the one
    // KillTimer needs.
    timer_ = SetTimer(nullptr, 0, 5, OnTimer);
}

DialogDriver::~DialogDriver() {
    if (timer_) KillTimer(nullptr, timer_);
    activeDriver = nullptr;
}

void CALLBACK DialogDriver::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (!activeDriver || activeDriver->answered_) return;
    if (HWND dialog = FindDialog()) activeDriver->answer(dialog);
}

void DialogDriver::answer(HWND dialog) {
    // Set first, because KillTimer does not remove a tick that is already queued; OnTimer then
    // ignores it.
    answered_ = true;
    KillTimer(nullptr, timer_);
    timer_ = 0;
    for (int edit : {IDC_CHECK_INTERVAL, IDC_CRITICAL_LIMIT, IDC_WARNING_LIMIT, IDC_REFRESH_INTERVAL})
        if (random_() % 2) SetDlgItemTextA(dialog, edit, RandomText(random_).c_str());
    for (int box : {IDC_NOTIFY_CRITICAL, IDC_NOTIFY_WARNING})
        if (random_() % 2) CheckDlgButton(dialog, box, random_() % 2 ? BST_CHECKED : BST_UNCHECKED);
    // Posted, not sent, so this callback is finished before the dialog starts to close.
    switch (random_() % 3) {
    case 0: PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); break;
    case 1: PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); break;
    default: PostMessageA(dialog, WM_CLOSE, 0, 0); break;
    }
}

}  // namespace robustness
