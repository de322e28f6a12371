// Resource and control ids of Meterra's dialogs and icon. Read by windres as
// well as by the compiler, so it holds #defines only.
#pragma once

#define IDD_METER_CONFIG 101
#define IDD_METER_ABOUT 104
#define IDI_METERRA 108

// "Meterra Config"
#define IDC_POLL_DELAY 1002
#define IDC_METER_COLOR 1004
#define IDC_BACK_COLOR 1005
#define IDC_OBJECT_WIDTH 1006
#define IDC_OBJECT_HEIGHT 1007
#define IDC_FILL_GRAPH 1008
#define IDC_MONITOR 1009
#define IDC_SHOW_LABEL 1010
#define IDC_LABEL_COLOR 1011
#define IDC_STYLE_GRAPH 1012
#define IDC_ABOUT 1013
#define IDC_STYLE_HORIZONTAL_BAR 1014
#define IDC_STYLE_VERTICAL_BAR 1015

// "About Meterra"
#define IDC_ABOUT_OK 1016
#define IDC_WEBSITE 1017

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
