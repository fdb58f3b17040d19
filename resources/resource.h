// The ids of the module's resources and of the controls of its dialogs, shared by the
// resource script and the code, so that no id is written twice.
#pragma once

// ---- the string table
#define IDS_PWPROTECTED_KEY 1000
#define IDS_SETTINGS_FILE 1001
#define IDS_PASSWORD_SECTION 1002
#define IDS_PASSWORD_KEY 1003
#define IDS_PASSWORD_MISMATCH 1004
#define IDS_CHANGE_PASSWORD_CAPTION 1005
#define IDS_OLD_PASSWORD_WRONG 1006
#define IDS_SECTION_NAME 1007
#define IDS_HELP_NO_MEMORY 1008
#define IDS_PASSWORD_HELP_FILE 1009

// ---- the class icon of the saver window
#define IDI_ZANDRIN 100

// ---- the dialogs
#define DLG_CHANGE_PASSWORD 2000
#define DLG_PASSWORD_PROMPT 2001
#define DLG_INVALID_PASSWORD 2002
#define DLG_SETUP 2003

// ---- the setup dialog's controls
#define IDC_SETUP_POLYGON1_TEXT 3
#define IDC_SETUP_POLYGON2_TEXT 4
#define IDC_SETUP_POLYGON3_TEXT 5
#define IDC_SETUP_SOUND 106
#define IDC_SETUP_PW_PROTECTED 108
#define IDC_SETUP_SET_PASSWORD 109
#define IDC_SETUP_HELP 110
#define IDC_SETUP_LINE1_EDIT 1006
#define IDC_SETUP_LINE1_SCROLL 1007
#define IDC_SETUP_LINE2_EDIT 1008
#define IDC_SETUP_LINE2_SCROLL 1009
#define IDC_SETUP_LINE3_EDIT 1010
#define IDC_SETUP_COLOUR1_LIST 1011
#define IDC_SETUP_COLOUR2_LIST 1012
#define IDC_SETUP_LINE3_SCROLL 1013
#define IDC_SETUP_COLOUR3_LIST 1014
#define IDC_SETUP_COLOURS_TEXT 1015
#define IDC_SETUP_LINES_TEXT 1016
#define IDC_SETUP_CLEAR_SCREEN 1017

// ---- the password prompt's controls
#define IDC_PROMPT_PASSWORD_TEXT 103
#define IDC_PROMPT_PASSWORD_EDIT 107
#define IDC_PROMPT_ICON 108

// ---- the wrong-password notice's controls
#define IDC_NOTICE_ICON 108

// ---- the change-password dialog's controls
#define IDC_CHANGE_OLD_TEXT 100
#define IDC_CHANGE_NEW_TEXT 101
#define IDC_CHANGE_RETYPE_TEXT 102
#define IDC_CHANGE_OLD_EDIT 104
#define IDC_CHANGE_NEW_EDIT 105
#define IDC_CHANGE_RETYPE_EDIT 106
#define IDC_CHANGE_HELP 109
