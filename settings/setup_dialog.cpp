// The setup dialog: the line count and colour of each polygon, Sound, Clear Screen and
// password protection, written back to the settings file on OK.
#include "settings/setup_dialog.h"

#include "host/host.h"
#include "password/change_password_dialog.h"
#include "settings/settings.h"
#include "resources/resource.h"

int16_t ColourIndex[3];

static HWND SetPasswordButton;
static HWND OKButton;
static HWND LineScrollBar[3];

static const int LineEditId[3] = {IDC_SETUP_LINE1_EDIT, IDC_SETUP_LINE2_EDIT, IDC_SETUP_LINE3_EDIT};
static const int LineScrollBarId[3] = {IDC_SETUP_LINE1_SCROLL, IDC_SETUP_LINE2_SCROLL,
                                       IDC_SETUP_LINE3_SCROLL};
static const int ColourListId[3] = {IDC_SETUP_COLOUR1_LIST, IDC_SETUP_COLOUR2_LIST,
                                    IDC_SETUP_COLOUR3_LIST};

int RunSetupDialog(HINSTANCE instance, int ownerIsActive) {
    FARPROC dialogProc;
    HWND owner;

    dialogProc = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, instance);
    if (!dialogProc) return 0;
    owner = ownerIsActive ? GetActiveWindow() : 0;
    if (PrepareSetupDialog(instance)) {
        SaverWindow = 0;
        DialogBox(instance, MAKEINTRESOURCE(DLG_SETUP), owner, (DLGPROC)dialogProc);
    }
    FreeProcInstance(dialogProc);
    return 1;
}

BOOL PrepareSetupDialog(HINSTANCE instance) {
    (void)instance;
    return TRUE;
}

static BOOL InitSetupDialog(HWND dialog) {
    int polygon, row;

    LoadSaverStrings();
    LoadSaverSettings();

    for (polygon = 0; polygon < 3; polygon++)
        SetDlgItemInt(dialog, LineEditId[polygon], (UINT)SaverSettings.LineCount[polygon], FALSE);

    for (polygon = 0; polygon < 3; polygon++) {
        for (row = 0; row < COLOUR_CHOICE_COUNT; row++)
            SendDlgItemMessage(dialog, ColourListId[polygon], CB_ADDSTRING, 0,
                               (LPARAM)ColourChoices[row].Name);
        for (row = 0; row < COLOUR_CHOICE_COUNT; row++) {
            if (ColourChoices[row].Colour.Red == SaverSettings.Colour[polygon].Red &&
                ColourChoices[row].Colour.Green == SaverSettings.Colour[polygon].Green &&
                ColourChoices[row].Colour.Blue == SaverSettings.Colour[polygon].Blue)
                SendDlgItemMessage(dialog, ColourListId[polygon], CB_SELECTSTRING, 1,
                                   (LPARAM)ColourChoices[row].Name);
        }
    }

    SendDlgItemMessage(dialog, IDC_SETUP_SOUND, BM_SETCHECK, (WPARAM)SaverSettings.Sound, 0);
    SendDlgItemMessage(dialog, IDC_SETUP_CLEAR_SCREEN, BM_SETCHECK,
                       (WPARAM)SaverSettings.ClearScreen, 0);
    SendDlgItemMessage(dialog, IDC_SETUP_PW_PROTECTED, BM_SETCHECK,
                       (WPARAM)SaverSettings.PWProtected, 0);

    SetPasswordButton = GetDlgItem(dialog, IDC_SETUP_SET_PASSWORD);
    EnableWindow(SetPasswordButton, SaverSettings.PWProtected != 0);

    OKButton = GetDlgItem(dialog, IDOK);
    for (polygon = 0; polygon < 3; polygon++)
        LineScrollBar[polygon] = GetDlgItem(dialog, LineScrollBarId[polygon]);
    return TRUE;
}

// The arrows of a line count: up adds one, down takes one away, within 0 to 40; the
// step starts from the count the dialog holds, and the box then shows that count.
static void StepLineCount(HWND dialog, WPARAM code, LPARAM lParam) {
    HWND scrollBar = (HWND)HIWORD(lParam);
    int polygon;

    for (polygon = 0; polygon < 3; polygon++)
        if (LineScrollBar[polygon] == scrollBar) break;
    if (polygon == 3) return;

    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        SaverSettings.LineCount[polygon]++;
        if (SaverSettings.LineCount[polygon] > 40) SaverSettings.LineCount[polygon] = 40;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        SaverSettings.LineCount[polygon]--;
        if (SaverSettings.LineCount[polygon] < 0) SaverSettings.LineCount[polygon] = 0;
        break;
    default:
        break;
    }
    SetDlgItemInt(dialog, LineEditId[polygon], (UINT)SaverSettings.LineCount[polygon], FALSE);
}

// A failed write must not look like a saved one: the user hears which file could not
// be written and why, and the dialog stays with the choices made.
static void ShowSaveFailure(HWND dialog) {
    char path[512];
    char reason[128];
    char text[1024];

    GetProfileWriteError(path, sizeof path, reason, sizeof reason);
    wsprintf(text,
             "Zandorine could not save its settings to %s: %s\n\nChoose OK again when the "
             "file can be written, or choose Cancel to leave without saving.",
             (LPSTR)path, (LPSTR)reason);
    MessageBox(dialog, text, "Zandorine Setup", MB_OK | MB_ICONEXCLAMATION);
}

// The keys go one by one; the first that cannot be written ends the saving, so that the
// last write is the one that failed and its reason is the one the user is told.
static BOOL SaveSetupDialog(HWND dialog) {
    int polygon;

    for (polygon = 0; polygon < 3; polygon++)
        SaverSettings.LineCount[polygon] =
            (int16_t)GetDlgItemInt(dialog, LineEditId[polygon], NULL, FALSE);
    for (polygon = 0; polygon < 3; polygon++)
        ColourIndex[polygon] =
            (int16_t)SendDlgItemMessage(dialog, ColourListId[polygon], CB_GETCURSEL, 0, 0);
    SaverSettings.Sound = (int16_t)IsDlgButtonChecked(dialog, IDC_SETUP_SOUND);
    SaverSettings.ClearScreen = (int16_t)IsDlgButtonChecked(dialog, IDC_SETUP_CLEAR_SCREEN);
    SaverSettings.PWProtected = (int16_t)IsDlgButtonChecked(dialog, IDC_SETUP_PW_PROTECTED);

    for (polygon = 0; polygon < 3; polygon++)
        if (!SaveIntSetting(SaverSectionName, LineKeyNames[polygon],
                            SaverSettings.LineCount[polygon]))
            return FALSE;
    for (polygon = 0; polygon < 3; polygon++) {
        if (ColourIndex[polygon] >= 0 && ColourIndex[polygon] < COLOUR_CHOICE_COUNT) {
            if (!SaveColourSetting(ColourKeyNames[polygon], ColourIndex[polygon])) return FALSE;
        } else {
            // No row chosen: the colour the polygon had when the dialog opened is kept,
            // so a stored triple that no row names survives.
            if (!SaveColourTriple(ColourKeyNames[polygon], &SaverSettings.Colour[polygon]))
                return FALSE;
        }
    }
    if (!SaveIntSetting(SaverSectionName, "Sound", SaverSettings.Sound)) return FALSE;
    if (!SaveIntSetting(SaverSectionName, "ClearScreen", SaverSettings.ClearScreen)) return FALSE;
    if (!SaveIntSetting(SaverSectionName, SaverStrings.PWProtectedKeyName,
                        SaverSettings.PWProtected))
        return FALSE;
    return TRUE;
}

static void RunChangePasswordDialog(HWND dialog) {
    FARPROC dialogProc;

    dialogProc = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, SaverInstance);
    if (!dialogProc) return;
    DialogBox(SaverInstance, MAKEINTRESOURCE(DLG_CHANGE_PASSWORD), dialog, (DLGPROC)dialogProc);
    FreeProcInstance(dialogProc);
    SendMessage(dialog, WM_NEXTDLGCTL, (WPARAM)OKButton, 1);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return InitSetupDialog(dialog);

    case WM_VSCROLL:
        StepLineCount(dialog, wParam, lParam);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            if (SaveSetupDialog(dialog))
                EndDialog(dialog, 1);
            else
                ShowSaveFailure(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_SETUP_PW_PROTECTED:
            // On becomes off for any non-zero flag: flipping only the lowest bit would
            // leave a hand-edited 2 switched on for ever (3, 2, 3, ...).
            SaverSettings.PWProtected = SaverSettings.PWProtected ? 0 : 1;
            CheckDlgButton(dialog, IDC_SETUP_PW_PROTECTED, (UINT)SaverSettings.PWProtected);
            EnableWindow(SetPasswordButton, SaverSettings.PWProtected != 0);
            return FALSE;
        case IDC_SETUP_SET_PASSWORD:
            RunChangePasswordDialog(dialog);
            return FALSE;
        case IDC_SETUP_HELP:
            WinHelp(dialog, "ZANDRIN.HLP", HELP_CONTENTS, 0);
            return FALSE;
        default:
            return FALSE;
        }

    default:
        return FALSE;
    }
}
