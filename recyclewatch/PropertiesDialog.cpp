/*
 * Shows one object's settings in a modal dialog and writes them back only on OK.
 * showPropertiesDialog passes the block's address through lParam to WM_INITDIALOG, where it is
 * stored with the window and the controls are filled from it. While the dialog is open the edits
 * live in the controls alone, so cancelling or closing leaves the block as it was. The status
 * sentence is built from a fresh measurement of the bin and a string resource.
 */
#include "recyclewatch/PropertiesDialog.h"

#include "common/Barrier.h"
#include "common/DialogData.h"
#include "common/Module.h"
#include "recyclewatch/BinMeasure.h"
#include "recyclewatch/BinQuantities.h"
#include "recyclewatch/PropertiesIds.h"

#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace recyclewatch {

namespace {

// Taken from the struct's field, so the format buffer and the sentence buffer keep one size.
constexpr int kSentenceSize = sizeof(StatusSentence::text);

// Each open dialog keeps its own block, so that a second dialog opened while
// the first is up can never write into the first one's block.
using Block = common::DialogData<RecycleWatchSettings>;

void setSpinRange(HWND dialog, int id, int minimum, int maximum) {
    // UDM_SETRANGE wants the maximum in the low word and the minimum in the high word, hence the
    // reversed order.
    SendDlgItemMessageA(dialog, id, UDM_SETRANGE, 0, MAKELPARAM(maximum, minimum));
}

// The cast matters: isdigit is undefined for negative values, which a plain char above 127 can
// have.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The system's C runtime writes three exponent digits ("9.53674e-007"); the
// sentence keeps the C standard's two ("9.53674e-07").
void trimExponents(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        // In "9.53674e-007" the match is at 'e': p[2] is '0', p[3] and p[4] are '0' and '7', and
        // p[5] ends the text. Moving the tail, terminator included, one place left gives "e-07".
        // "e+100" stays, since p[2] is '1'. The tests stop at the first mismatch, so none reads
        // past the terminator.
        if (p > text && isDigit(p[-1]) && p[0] == 'e' && (p[1] == '+' || p[1] == '-') && p[2] == '0' &&
            isDigit(p[3]) && isDigit(p[4]) && !isDigit(p[5]))
            std::memmove(p + 2, p + 3, std::strlen(p + 3) + 1);
    }
}

void showStatus(HWND dialog, const RecycleWatchSettings& settings) {
    uint64_t byteTotal = 0;
    // Measured once, as the dialog opens; the sentence does not follow limits typed afterwards.
    const uint64_t itemCount = measureRecycleBin(&byteTotal);
    const StatusSentence sentence =
        formatStatusSentence(common::ThisModule(), itemCount, byteTotal, settings);
    SetDlgItemTextA(dialog, IDC_STATUS, sentence.text);
}

BOOL onInitDialog(HWND dialog, RecycleWatchSettings* settings) {
    // Stored before anything else, since onOk has no other way to reach the block.
    Block::store(dialog, settings);
    setSpinRange(dialog, IDC_CHECK_INTERVAL_SPIN, 1, 3600);
    setSpinRange(dialog, IDC_REFRESH_INTERVAL_SPIN, 1, 3600);
    setSpinRange(dialog, IDC_CRITICAL_LIMIT_SPIN, 0, 100);
    setSpinRange(dialog, IDC_WARNING_LIMIT_SPIN, 0, 100);
    // Without a block the dialog still opens, with its ranges set but no values filled in.
    if (!settings) return TRUE;
    CheckDlgButton(dialog, IDC_NOTIFY_CRITICAL, settings->notifyCritical ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_NOTIFY_WARNING, settings->notifyWarning ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_CHECK_INTERVAL, settings->checkInterval, FALSE);
    SetDlgItemInt(dialog, IDC_REFRESH_INTERVAL, settings->refreshInterval, FALSE);
    SetDlgItemInt(dialog, IDC_CRITICAL_LIMIT, settings->criticalLimit, FALSE);
    SetDlgItemInt(dialog, IDC_WARNING_LIMIT, settings->warningLimit, FALSE);
    showStatus(dialog, *settings);
    return TRUE;  // the dialog manager sets the initial focus
}

// A text that is not an unsigned number reads as 0.
uint32_t readNumber(HWND dialog, int id) { return GetDlgItemInt(dialog, id, nullptr, FALSE); }

void onOk(HWND dialog) {
    if (RecycleWatchSettings* settings = Block::of(dialog)) {
        // The comparison stores exactly 1 or 0, whatever nonzero value the flag held before.
        settings->notifyCritical = IsDlgButtonChecked(dialog, IDC_NOTIFY_CRITICAL) == BST_CHECKED;
        settings->notifyWarning = IsDlgButtonChecked(dialog, IDC_NOTIFY_WARNING) == BST_CHECKED;
        settings->checkInterval = readNumber(dialog, IDC_CHECK_INTERVAL);
        settings->refreshInterval = readNumber(dialog, IDC_REFRESH_INTERVAL);
        settings->criticalLimit = readNumber(dialog, IDC_CRITICAL_LIMIT);
        settings->warningLimit = readNumber(dialog, IDC_WARNING_LIMIT);
    }
    EndDialog(dialog, IDOK);
}

BOOL onCommand(HWND dialog, int id) {
    switch (id) {
    case IDOK: onOk(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    // FALSE leaves other controls' notifications, such as those of the edit fields, to the dialog
    // manager.
    default: return FALSE;
    }
}

}  // namespace

StatusSentence formatStatusSentence(HINSTANCE module, uint64_t itemCount, uint64_t byteTotal,
                                    const RecycleWatchSettings& settings) {
    // Zero-filled, and the formatter below may write at most 255 characters, so text[255] stays 0
    // and ends even a truncated sentence.
    StatusSentence result = {};
    char format[kSentenceSize] = {};
    if (LoadStringA(module, IDS_STATUS_FORMAT, format, kSentenceSize) <= 0) {
        // With no string to load the sentence is just "?", ended by the zeros already there.
        result.text[0] = '?';
        return result;
    }
    const double megabytes = binMegabytes(byteTotal);
    char* sentence = result.text;
    // The system's formatter (msvcrt), not the runtime's own printf with its
    // floating-point conversion; it writes no terminator when it truncates.
    _snprintf(sentence, kSentenceSize - 1, format, megabytes, static_cast<int32_t>(itemCount),
              limitPercent(megabytes, settings.criticalLimit),
              limitPercent(megabytes, settings.warningLimit));
    // Runs after the formatting and only ever shortens the text, so it needs no further room.
    trimExponents(sentence);
    return result;
}

INT_PTR CALLBACK propertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return common::Guarded<INT_PTR>(FALSE, [&]() -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG: return onInitDialog(dialog, reinterpret_cast<RecycleWatchSettings*>(lParam));
        case WM_COMMAND: return onCommand(dialog, LOWORD(wParam));
        case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    });
}

bool showPropertiesDialog(HINSTANCE module, HWND owner, RecycleWatchSettings* settings) {
    // Cancel ends with IDCANCEL, and a dialog that cannot be created gives 0 or -1; none of these
    // equals IDOK.
    return DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_PROPERTIES), owner, propertiesDialogProc,
                           reinterpret_cast<LPARAM>(settings)) == IDOK;
}

}  // namespace recyclewatch
