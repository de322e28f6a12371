// TSConfig and its properties dialog, driven from a second thread while the
// test's thread sits in TSConfig, against Wine's real bin.
#include "recyclewatch/PropertiesDialog.h"
#include "recyclewatch/PropertiesIds.h"
#include "tests/recyclewatch/DialogDriver.h"
#include "tests/recyclewatch/WatcherFixture.h"
#include "tests/support/ImportTable.h"

#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>

namespace recyclewatch {
// For the assertions: blocks compare and print word by word.
bool operator==(const RecycleWatchSettings& a, const RecycleWatchSettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
// Both operators live in the block's own namespace because gtest finds them there by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const RecycleWatchSettings& s) {
    return out << "{" << s.checkInterval << ", " << s.refreshInterval << ", " << s.notifyCritical << ", "
               << s.notifyWarning << ", " << s.criticalLimit << ", " << s.warningLimit << "}";
}
}  // namespace recyclewatch

namespace trashwatchtest {
namespace {

// The order is that of the struct's fields: two intervals, two flags, two limits. Block(4, 16, 0,
// 1, 0, 0) turns on just the warning notification.
RecycleWatchSettings Block(uint32_t check, uint32_t refresh, uint32_t notifyCritical,
                           uint32_t notifyWarning, uint32_t critical, uint32_t warning) {
    return RecycleWatchSettings{check, refresh, notifyCritical, notifyWarning, critical, warning};
}

// The megabytes come as text, so a test states the exact spelling of the number and not just its
// value.
std::string Sentence(const char* megabytes, int items, int critical, int warning) {
    return std::string("All local bins are currently holding ") + megabytes + " megabytes of data in " +
           std::to_string(items) + " object(s), which is " + std::to_string(critical) +
           " percent of your critical limit and " + std::to_string(warning) +
           " percent of your warning limit.";
}

// Runs TSConfig on the test's thread while a DialogDriver plays the user from another. The action
// has to close the dialog, or TSConfig does not return.
class Dialog : public WatcherFixture {
protected:
    // TSConfig for the object with this id over the block, while the action
    // plays the user; returns what the dialog showed when it came up.
    DialogView configure(int32_t id, RecycleWatchSettings& settings,
                         const std::function<void(HWND)>& act, HWND owner = nullptr) {
        DialogView shown;
        int32_t result = 0;
        {
            // Runs on the driver's thread. Both captures outlive it, because the driver's scope
            // closes before shown is read or returned.
            DialogDriver driver([&](HWND dialog) {
                shown = ReadDialog(dialog);
                act(dialog);
            });
            host::HostObject object = testsupport::ObjectRecord(id);
            result = trashwatch->config(&object, &settings, owner);
        }  // the driver has finished here
        // The result is 1 after OK, after a cancel and even when no dialog could open, so tests
        // judge the outcome by the block and the intervals.
        EXPECT_EQ(result, 1);
        return shown;
    }
    void consumeFirstConfiguration() {
        RecycleWatchSettings scratch = Block(1, 1, 0, 0, 0, 0);
        configure(999, scratch, [](HWND dialog) { Press(dialog, IDCANCEL); });
    }
    // A new object's defaults carry the intervals in force, which makes them a way to read that
    // state through the library's entry points.
    RecycleWatchSettings currentIntervals() {
        RecycleWatchSettings fresh{};
        trashwatch->defaults(nullptr, &fresh);
        return fresh;
    }
};

TEST_F(Dialog, TheFirstConfigurationShowsTheBlocksOwnIntervalsAndLaterOnesTheIntervalsInForce) {
    // Watching the first object puts 30 and 60 in force. The blocks below use other numbers, so
    // each value shown reveals where it came from.
    RecycleWatchSettings first = settingsWith(30);
    first.refreshInterval = 60;
    watch(1, first);

    RecycleWatchSettings a = Block(7, 8, 1, 0, 5, 6);
    DialogView shown = configure(1, a, [](HWND dialog) { Press(dialog, IDCANCEL); });
    EXPECT_EQ(shown.checkInterval, "7");
    EXPECT_EQ(shown.refreshInterval, "8");
    EXPECT_EQ(shown.criticalLimit, "5");
    EXPECT_EQ(shown.warningLimit, "6");
    EXPECT_TRUE(shown.notifyCritical);
    EXPECT_FALSE(shown.notifyWarning);
    EXPECT_EQ(a, Block(7, 8, 1, 0, 5, 6)) << "cancelled: untouched";

    // The second configuration replaces 9 and 10 with 30 and 60 before the dialog shows them. The
    // cancel does not undo that, while flags and limits stay as given.
    RecycleWatchSettings b = Block(9, 10, 0, 1, 3, 4);
    shown = configure(1, b, [](HWND dialog) { Press(dialog, IDCANCEL); });
    EXPECT_EQ(shown.checkInterval, "30");
    EXPECT_EQ(shown.refreshInterval, "60");
    EXPECT_FALSE(shown.notifyCritical);
    EXPECT_TRUE(shown.notifyWarning);
    EXPECT_EQ(b, Block(30, 60, 0, 1, 3, 4)) << "the intervals in force stay in the block";
    EXPECT_EQ(currentIntervals().checkInterval, 30u) << "a cancel changes no interval";
    unwatch(1);
}

TEST_F(Dialog, OkStoresWhatWasTypedUncheckedAndMakesTheIntervalsCurrent) {
    // All six values differ from what is entered below, so a control that is not read back shows
    // up in the comparison.
    RecycleWatchSettings settings = Block(4, 16, 0, 1, 0, 0);
    configure(2, settings, [](HWND dialog) {
        SetControlText(dialog, IDC_CHECK_INTERVAL, "5");
        SetControlText(dialog, IDC_REFRESH_INTERVAL, "6");
        SetControlText(dialog, IDC_CRITICAL_LIMIT, "500");  // beyond the arrows' range
        SetControlText(dialog, IDC_WARNING_LIMIT, "2");
        SetChecked(dialog, IDC_NOTIFY_CRITICAL, true);
        SetChecked(dialog, IDC_NOTIFY_WARNING, false);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(settings, Block(5, 6, 1, 0, 500, 2));
    const RecycleWatchSettings fresh = currentIntervals();
    EXPECT_EQ(fresh.checkInterval, 5u) << "an object that is not watched still sets the intervals";
    EXPECT_EQ(fresh.refreshInterval, 6u);
}

// Covers an empty text, digits after a letter, no digits at all and a number beyond 32 bits. Each
// must store 0, neither keeping the old value nor salvaging a part such as the 12 in "x12".
TEST_F(Dialog, TextsThatAreNotNumbersReadAsZero) {
    RecycleWatchSettings settings = Block(4, 16, 0, 0, 9, 9);
    configure(2, settings, [](HWND dialog) {
        SetControlText(dialog, IDC_CHECK_INTERVAL, "");
        SetControlText(dialog, IDC_REFRESH_INTERVAL, "x12");
        SetControlText(dialog, IDC_CRITICAL_LIMIT, "abc");
        SetControlText(dialog, IDC_WARNING_LIMIT, "99999999999");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(settings, Block(0, 0, 0, 0, 0, 0));
    // The zero interval becomes current as it is; OK applies no minimum.
    EXPECT_EQ(currentIntervals().checkInterval, 0u);
}

TEST_F(Dialog, ClosingTheWindowCancels) {
    RecycleWatchSettings settings = Block(3, 4, 1, 1, 5, 6);
    configure(2, settings, [](HWND dialog) {
        // A changed text makes the test meaningful: if closing counted as OK, the limit would
        // become 77.
        SetControlText(dialog, IDC_CRITICAL_LIMIT, "77");
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(settings, Block(3, 4, 1, 1, 5, 6));
    // 4 is the default of a fresh library. The block's own 3 was shown but, without OK, not put in
    // force.
    EXPECT_EQ(currentIntervals().checkInterval, 4u);
}

TEST_F(Dialog, TheStatusSentenceShowsTheBinMeasuredAsTheDialogOpens) {
    // With both limits 0 the percentages must come out as 0, although there is nothing to divide
    // by.
    RecycleWatchSettings settings = Block(4, 16, 0, 0, 0, 0);
    DialogView shown = configure(2, settings, [](HWND dialog) { Press(dialog, IDCANCEL); });
    EXPECT_EQ(shown.status, Sentence("0", 0, 0, 0));

    // Items added between two openings must appear in the second sentence, so a count kept from
    // the first one would fail.
    trash.addMany(3);
    settings = Block(4, 16, 1, 1, 10, 2);
    shown = configure(2, settings, [](HWND dialog) { Press(dialog, IDCANCEL); });
    // Wine's bin items have no size; the byte arithmetic is covered with fakes.
    EXPECT_EQ(shown.status, Sentence("0", 3, 0, 0));
}

// Wine's bin items carry no size: the library's own look-up of an item's
// find data is answered here with half a megabyte per item.
HRESULT WINAPI HalfMegabyteItems(IShellFolder*, LPCITEMIDLIST, int format, void* data, int size) {
    // Answers just the request for find data with a buffer large enough for the ANSI structure;
    // anything else fails as a bad argument.
    if (format != SHGDFIL_FINDDATA || size < static_cast<int>(sizeof(WIN32_FIND_DATAA)))
        return E_INVALIDARG;
    WIN32_FIND_DATAA found{};
    // 1 << 19 is 524288 bytes, half of 1048576, so three items weigh 1.5 megabytes. The high half
    // of the size stays 0 from the initialiser.
    found.nFileSizeLow = 1 << 19;
    std::memcpy(data, &found, sizeof found);
    return S_OK;
}

TEST_F(Dialog, TheStatusSentenceWeighsTheBinAgainstTheObjectsLimits) {
    // Just this module's import changes; the shell and the test keep the real function. The old
    // address is kept to restore it at the end.
    void* real = testsupport::PatchImport(trashwatch->module(), "SHGetDataFromIDListA",
                                          reinterpret_cast<void*>(&HalfMegabyteItems));
    ASSERT_NE(real, nullptr);
    trash.addMany(3);
    struct Case {
        uint32_t critical, warning;
        int criticalPercent, warningPercent;
    };
    // Each percentage is 1.5 megabytes over the limit: 1.5 / 10 is 15 and 1.5 / 2 is 75, then 1.5
    // / 1 is 150 and 1.5 / 3 is 50. Values above 100 are not capped, and a limit of 0 gives 0
    // without affecting the other one.
    const Case cases[] = {{10, 2, 15, 75}, {1, 3, 150, 50}, {0, 1, 0, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "limits " << c.critical << " and " << c.warning);
        RecycleWatchSettings settings = Block(4, 16, 1, 1, c.critical, c.warning);
        const DialogView shown = configure(2, settings, [](HWND dialog) { Press(dialog, IDCANCEL); });
        EXPECT_EQ(shown.status, Sentence("1.5", 3, c.criticalPercent, c.warningPercent));
    }
    testsupport::PatchImport(trashwatch->module(), "SHGetDataFromIDListA", real);
}

// The sentence's number is written by the system's C runtime, whose
// exponents have three digits; the sentence keeps two, as C writes them.
TEST_F(Dialog, TheStatusSentenceWritesTheMegabytesAsCDoes) {
    struct Case {
        uint64_t bytes;
        const char* megabytes;
    };
    // The number has six significant digits. One byte is 1 / 1048576 megabytes, 9.53674e-07, which
    // three exponent digits would turn into e-007. 2^50 bytes are 2^30 megabytes, 1073741824,
    // written as 1.07374e+09.
    const Case cases[] = {{0, "0"},
                          {1, "9.53674e-07"},
                          {1048576, "1"},
                          {1572864, "1.5"},
                          {uint64_t{1} << 50, "1.07374e+09"}};
    // Limits of 0 hold both percentages at 0 for every size, so the cases differ in the megabytes
    // alone.
    const RecycleWatchSettings settings = Block(4, 16, 0, 0, 0, 0);
    for (const Case& c : cases) {
        // Calls the formatter directly, with an item count of 7, because these sizes cannot be
        // produced through Wine's bin.
        const recyclewatch::StatusSentence shown =
            recyclewatch::formatStatusSentence(trashwatch->module(), 7, c.bytes, settings);
        EXPECT_EQ(std::string(shown.text), Sentence(c.megabytes, 7, 0, 0)) << c.bytes << " bytes";
    }
}

// Behaves like LoadStringA for a string that does not exist: it returns 0 and leaves an empty
// text, so a caller that ignored the result would show nothing.
int WINAPI NoStrings(HINSTANCE, UINT, LPSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
}

// A sentence whose format cannot be loaded must not show a stale or empty
// status: the dialog says "?" instead.
TEST_F(Dialog, TheStatusSentenceIsAQuestionMarkWhenItsFormatCannotBeLoaded) {
    // While patched, every string the library loads through this import fails, not just the
    // sentence's format; the dialog still has to open.
    void* real = testsupport::PatchImport(trashwatch->module(), "LoadStringA",
                                          reinterpret_cast<void*>(&NoStrings));
    ASSERT_NE(real, nullptr) << "Trashwatch imports LoadStringA";
    RecycleWatchSettings settings = Block(4, 16, 0, 0, 0, 0);
    const DialogView shown = configure(2, settings, [](HWND dialog) { Press(dialog, IDCANCEL); });
    testsupport::PatchImport(trashwatch->module(), "LoadStringA", real);
    EXPECT_EQ(shown.status, "?");
}

TEST_F(Dialog, TheArrowsStepWithinTheirRangesAndTypingIsNotLimited) {
    struct Spin {
        int spin, buddy, minimum, maximum;
    };
    const Spin spins[] = {{IDC_CHECK_INTERVAL_SPIN, IDC_CHECK_INTERVAL, 1, 3600},
                          {IDC_REFRESH_INTERVAL_SPIN, IDC_REFRESH_INTERVAL, 1, 3600},
                          {IDC_CRITICAL_LIMIT_SPIN, IDC_CRITICAL_LIMIT, 0, 100},
                          {IDC_WARNING_LIMIT_SPIN, IDC_WARNING_LIMIT, 0, 100}};
    // Filled on the driver's thread and checked after configure has returned. The initial values
    // match no expected one, so a step that never ran fails the checks.
    struct Seen {
        int buddy = 0, minimum = -1, maximum = -1;
        std::string afterUpAtTop, afterDownAtTop, afterDownAtBottom;
    } seen[4];
    // The keys go to the edit box, not to the arrows: an up-down control with arrow keys enabled
    // handles them for its buddy.
    auto key = [](HWND dialog, int id, WPARAM virtualKey) {
        SendToControl(dialog, id, WM_KEYDOWN, virtualKey);
        SendToControl(dialog, id, WM_KEYUP, virtualKey);
    };
    RecycleWatchSettings settings = Block(4, 16, 0, 0, 0, 0);
    configure(2, settings, [&](HWND dialog) {
        for (int i = 0; i < 4; ++i) {
            const Spin& s = spins[i];
            seen[i].buddy =
                GetDlgCtrlID(reinterpret_cast<HWND>(SendToControl(dialog, s.spin, UDM_GETBUDDY)));
            // UDM_GETRANGE packs the maximum into the low word and the minimum into the high word,
            // both as signed 16-bit numbers.
            const LRESULT range = SendToControl(dialog, s.spin, UDM_GETRANGE);
            seen[i].minimum = static_cast<short>(HIWORD(range));
            seen[i].maximum = static_cast<short>(LOWORD(range));
            // For a check interval: 3600 stays 3600 on Up, Down then gives 3599, and from 1 Down
            // stays at 1. Down after the blocked Up also shows that no hidden position ran past
            // the maximum.
            SetControlText(dialog, s.buddy, std::to_string(s.maximum));
            key(dialog, s.buddy, VK_UP);
            seen[i].afterUpAtTop = ControlText(dialog, s.buddy);
            key(dialog, s.buddy, VK_DOWN);
            seen[i].afterDownAtTop = ControlText(dialog, s.buddy);
            SetControlText(dialog, s.buddy, std::to_string(s.minimum));
            key(dialog, s.buddy, VK_DOWN);
            seen[i].afterDownAtBottom = ControlText(dialog, s.buddy);
        }
        // 250 is above the arrows' maximum of 100, yet OK must store it unchanged.
        SetControlText(dialog, IDC_WARNING_LIMIT, "250");
        Press(dialog, IDOK);
    });
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(spins[i].spin);
        EXPECT_EQ(seen[i].buddy, spins[i].buddy) << "the control created just before it";
        EXPECT_EQ(seen[i].minimum, spins[i].minimum);
        EXPECT_EQ(seen[i].maximum, spins[i].maximum);
        EXPECT_EQ(seen[i].afterUpAtTop, std::to_string(spins[i].maximum));
        EXPECT_EQ(seen[i].afterDownAtTop, std::to_string(spins[i].maximum - 1));
        EXPECT_EQ(seen[i].afterDownAtBottom, std::to_string(spins[i].minimum));
    }
    EXPECT_EQ(settings.warningLimit, 250u);
}

// Counts the notifications dispatched to the host window, for a thread that
// may not read the window's record while the dialog's loop adds to it.
std::atomic<int> dispatchedNotifications{0};
// The window's previous procedure, kept so that messages can be passed on to it and so that it can
// be put back.
WNDPROC hostWindowProc = nullptr;
LRESULT CALLBACK CountingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == host::kObjectNotification) ++dispatchedNotifications;
    // Passing the message on keeps the window's own handling of it, whatever the counter does.
    return CallWindowProcA(hostWindowProc, window, message, wParam, lParam);
}

TEST_F(Dialog, NotificationsKeepArrivingWhileTheDialogIsOpen) {
    trash.addMany(2);
    // A check interval of 1 brings the later polls soon enough for the wait inside the dialog.
    RecycleWatchSettings watched = settingsWith(1);
    mark();
    watch(1, watched);
    waitSinceMark(2);  // the first poll's, dispatched here
    hostWindowProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        mainWindow->handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingHostProc)));
    RecycleWatchSettings settings = Block(1, 16, 0, 0, 0, 0);
    configure(1, settings, [](HWND dialog) {
        // Later polls': nothing but the dialog's own loop dispatches now.
        dispatchedNotifications = 0;
        // This waits on the driver's thread. The test's thread, which owns the window, sits in
        // TSConfig, so the count can grow only through the dialog's loop.
        testsupport::WaitWithoutPumping("two notifications dispatched by the dialog's loop",
                                        [] { return dispatchedNotifications.load() >= 2; });
        Press(dialog, IDCANCEL);
    });
    // The counter goes before the fixture tears down, so the window ends with its own procedure
    // again.
    SetWindowLongPtrA(mainWindow->handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostWindowProc));
    EXPECT_GE(dispatchedNotifications.load(), 2);
    unwatch(1);
}

// Tesselon keeps working while a dialog is open, so it may open a second one.
// The opener is a window of the test's thread: the first dialog's loop
// dispatches the request to it once the driver has seen that dialog up.
struct SecondDialog {
    // Both point to things the running test owns, so the global pointer to this struct is null
    // outside that test.
    testsupport::PluginLibrary* library;
    RecycleWatchSettings* settings;
};
SecondDialog* secondDialog = nullptr;
constexpr UINT kOpenSecond = WM_APP + 1;

LRESULT CALLBACK OpenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kOpenSecond || !secondDialog) return DefWindowProcA(window, message, wParam, lParam);
    host::HostObject object = testsupport::ObjectRecord(2);
    // This call blocks inside the first dialog's message loop until the second dialog closes. The
    // loops are nested, so the first TSConfig cannot return before this one does.
    secondDialog->library->config(&object, secondDialog->settings, nullptr);
    return 0;
}

TEST_F(Dialog, TwoOpenDialogsEachWriteOnlyTheirOwnBlock) {
    WNDCLASSA openerClass{};
    openerClass.lpfnWndProc = OpenerProc;
    openerClass.hInstance = GetModuleHandleA(nullptr);
    openerClass.lpszClassName = "TrashwatchTestOpener";
    RegisterClassA(&openerClass);
    // A message-only window takes posted messages but is neither visible nor listed among the
    // top-level windows.
    HWND opener = CreateWindowA("TrashwatchTestOpener", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(opener, nullptr);
    // The limits 11 and 22 tell the dialogs apart, since a search for properties dialogs finds
    // both.
    RecycleWatchSettings outer = Block(4, 16, 0, 0, 11, 0), inner = Block(4, 16, 0, 0, 22, 0);
    SecondDialog second{trashwatch.get(), &inner};
    // Set before the driver can post kOpenSecond; with a null pointer the opener would pass the
    // message to the default handling.
    secondDialog = &second;
    bool sawBoth = false;
    configure(1, outer, [&](HWND first) {
        PostMessageA(opener, kOpenSecond, 0, 0);
        HWND later = nullptr;
        testsupport::WaitWithoutPumping("the second dialog, over the inner block", [&] {
            for (HWND dialog : FindAllPropertiesDialogs())
                if (dialog != first && ControlText(dialog, IDC_CRITICAL_LIMIT) == "22") later = dialog;
            return later != nullptr;
        });
        // The first dialog must still show 11 while the second is up, which proves that opening
        // the second did not reload it.
        sawBoth = later != nullptr && ControlText(first, IDC_CRITICAL_LIMIT) == "11";
        // If the second dialog never came, the steps below still close the first one, so the test
        // fails on sawBoth and does not hang.
        if (later) {
            SetControlText(later, IDC_CRITICAL_LIMIT, "222");
            Press(later, IDOK);
            // The inner loop has to end first, because the outer TSConfig is waiting beneath it.
            testsupport::WaitWithoutPumping("the second dialog to close",
                                            [&] { return !IsWindow(later); });
        }
        SetControlText(first, IDC_CRITICAL_LIMIT, "111");
        Press(first, IDOK);
    });
    // Cleared before the struct it points to goes out of scope.
    secondDialog = nullptr;
    DestroyWindow(opener);
    EXPECT_TRUE(sawBoth);
    EXPECT_EQ(inner.criticalLimit, 222u);
    EXPECT_EQ(outer.criticalLimit, 111u);
}

TEST_F(Dialog, ADialogThatCannotOpenCountsAsCancelled) {
    RecycleWatchSettings settings = Block(3, 4, 0, 0, 5, 6);
    bool opened = false;
    configure(
        2, settings,
        [&](HWND dialog) {
            // Should a dialog open after all, this records it and closes it, so that configure can
            // return.
            opened = true;
            Press(dialog, IDOK);
        },
        reinterpret_cast<HWND>(static_cast<intptr_t>(0x7ffe1234)));
    EXPECT_FALSE(opened) << "no dialog over an owner that is not a window";
    EXPECT_EQ(settings, Block(3, 4, 0, 0, 5, 6));
    // Still the default 4; the block's 3 would be in force if the failure had been taken for OK.
    EXPECT_EQ(currentIntervals().checkInterval, 4u);
}

}  // namespace
}  // namespace trashwatchtest
