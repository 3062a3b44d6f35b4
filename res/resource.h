// Resource numbers of Kestrum.exe, shared by Kestrum.rc and the code.
#pragma once

#define IDD_ABOUT 100
#define IDS_ABOUT_MENU 101
#define IDD_MAIN 102
#define IDI_APP 128

// System-menu command of the About item.
#define IDM_ABOUT 0x0010

// Controls of IDD_MAIN.
#define IDC_OUTFILE_LABEL 1000
#define IDC_SELECT_OUT_FILE 1001
#define IDC_GENERATE_FILE 1002
#define IDC_SELECT_BMP_FILE 1003
#define IDC_TABLE0 1004
#define IDC_TABLE1 1005
#define IDC_BMP_TABLE 1006
#define IDC_HELP_EDIT 1007
#define IDC_HELP_PROGRAM0 1008
#define IDC_HELP_PROGRAM1 1009
