// Colour and style choices go into the block the moment they are made, so a
// later Cancel keeps them; the edits, check boxes and monitor list reach the
// block only through OK. Nothing is copied back when the dialog ends.
#include "meter/ConfigDialog.h"

#include "common/Barrier.h"
#include "common/ColourChooser.h"
#include "common/DialogData.h"
#include "common/Module.h"
#include "common/Raii.h"
#include "meter/AboutDialog.h"
#include "meter/MeterDialogIds.h"

namespace meter {

namespace {

// Shared by every colour chooser the dialogs open, for the library's life.
common::CustomColours customColors = {};

// Item index = monitor kind.
constexpr const char* kMonitorNames[MONITOR_KINDS] = {"CPU", "Memory", "Battery"};

// Each dialog keeps the block it was opened for: TSConfig may run again for
// another object while this one is open.
using Block = common::DialogData<MeterSettings>;

uint32_t* colourFieldOf(MeterSettings& settings, int id) {
    switch (id) {
    case IDC_METER_COLOR: return &settings.meterColor;
    case IDC_BACK_COLOR: return &settings.backColor;
    case IDC_LABEL_COLOR: return &settings.labelColor;
    default: return nullptr;
    }
}

int radioOfStyle(int32_t style) {
    switch (style) {
    case STYLE_GRAPH: return IDC_STYLE_GRAPH;
    case STYLE_HORIZONTAL_BAR: return IDC_STYLE_HORIZONTAL_BAR;
    case STYLE_VERTICAL_BAR: return IDC_STYLE_VERTICAL_BAR;
    default: return 0;  // no button of the range is selected
    }
}

void onInitDialog(HWND dialog, MeterSettings& settings) {
    Block::store(dialog, &settings);
    SetDlgItemInt(dialog, IDC_POLL_DELAY, settings.pollDelay, FALSE);
    SetDlgItemInt(dialog, IDC_OBJECT_WIDTH, static_cast<UINT>(settings.width), FALSE);
    SetDlgItemInt(dialog, IDC_OBJECT_HEIGHT, static_cast<UINT>(settings.height), FALSE);
    CheckRadioButton(dialog, IDC_STYLE_GRAPH, IDC_STYLE_VERTICAL_BAR, radioOfStyle(settings.style));
    CheckDlgButton(dialog, IDC_FILL_GRAPH, settings.fillGraph != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_SHOW_LABEL, settings.showLabel != 0 ? BST_CHECKED : BST_UNCHECKED);
    for (const char* name : kMonitorNames)
        SendDlgItemMessageA(dialog, IDC_MONITOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // An index outside the list selects nothing.
    SendDlgItemMessageA(dialog, IDC_MONITOR, CB_SETCURSEL,
                        static_cast<WPARAM>(static_cast<UINT>(settings.monitor)), 0);
}

// A width outside 1..1024 is kept as typed; the ring arithmetic clamps it
// where it is used.
void onOk(HWND dialog, MeterSettings& settings) {
    settings.pollDelay = GetDlgItemInt(dialog, IDC_POLL_DELAY, nullptr, FALSE);
    settings.width = static_cast<int32_t>(GetDlgItemInt(dialog, IDC_OBJECT_WIDTH, nullptr, FALSE));
    settings.height = static_cast<int32_t>(GetDlgItemInt(dialog, IDC_OBJECT_HEIGHT, nullptr, FALSE));
    settings.fillGraph = IsDlgButtonChecked(dialog, IDC_FILL_GRAPH) == BST_CHECKED ? 1 : 0;
    settings.showLabel = IsDlgButtonChecked(dialog, IDC_SHOW_LABEL) == BST_CHECKED ? 1 : 0;
    settings.monitor =
        static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_MONITOR, CB_GETCURSEL, 0, 0));
    EndDialog(dialog, 1);
}

void chooseColour(HWND dialog, uint32_t& field) {
    COLORREF colour = field;
    // Only a confirmed choice is taken; a cancelled chooser changes nothing.
    if (common::ChooseColour(dialog, colour, customColors)) field = colour;
    InvalidateRect(dialog, nullptr, TRUE);
}

bool onCommand(HWND dialog, int id) {
    if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return true;
    }
    MeterSettings* settings = Block::of(dialog);
    if (settings == nullptr) return false;
    switch (id) {
    case IDOK: onOk(dialog, *settings); return true;
    case IDC_METER_COLOR:
    case IDC_BACK_COLOR:
    case IDC_LABEL_COLOR: chooseColour(dialog, *colourFieldOf(*settings, id)); return true;
    case IDC_STYLE_GRAPH: settings->style = STYLE_GRAPH; return true;
    case IDC_STYLE_HORIZONTAL_BAR: settings->style = STYLE_HORIZONTAL_BAR; return true;
    case IDC_STYLE_VERTICAL_BAR: settings->style = STYLE_VERTICAL_BAR; return true;
    case IDC_ABOUT: runAboutDialog(dialog); return true;
    default: return false;
    }
}

INT_PTR onDrawItem(HWND dialog, const DRAWITEMSTRUCT& item) {
    MeterSettings* settings = Block::of(dialog);
    const uint32_t* colour = settings ? colourFieldOf(*settings, static_cast<int>(item.CtlID)) : nullptr;
    if (colour == nullptr) return FALSE;
    paintSwatch(item.hDC, item.rcItem, *colour);
    return TRUE;
}

}  // namespace

void paintSwatch(HDC dc, const RECT& item, COLORREF colour) {
    common::UniqueBrush brush(CreateSolidBrush(colour));
    common::SelectGuard select(dc, brush.get());
    Rectangle(dc, item.left, item.top, item.right, item.bottom);
}

int32_t runConfigDialog(MeterSettings& settings, HWND owner) {
    DialogBoxParamA(common::ThisModule(), MAKEINTRESOURCEA(IDD_METER_CONFIG), owner, configDialogProc,
                    reinterpret_cast<LPARAM>(&settings));
    return 1;
}

INT_PTR CALLBACK configDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return common::Guarded<INT_PTR>(FALSE, [&]() -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            onInitDialog(dialog, *reinterpret_cast<MeterSettings*>(lParam));
            return FALSE;  // the dialog places no keyboard focus
        case WM_COMMAND: return onCommand(dialog, LOWORD(wParam)) ? TRUE : FALSE;
        case WM_DRAWITEM: return onDrawItem(dialog, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        default: return FALSE;
        }
    });
}

}  // namespace meter
