// The setup dialog: the line count and colour of each polygon, Sound, Clear Screen and
// password protection, written back to the settings file on OK.
#include "settings/setup_dialog.h"

#include "host/host.h"
#include "password/change_password_dialog.h"
#include "settings/settings.h"

int16_t ColourIndex[3];

static HWND SetPasswordButton;
static HWND OKButton;
static HWND LineScrollBar[3];

static const int LineEditId[3] = {1006, 1008, 1010};
static const int LineScrollBarId[3] = {1007, 1009, 1013};
static const int ColourListId[3] = {1011, 1012, 1014};
static const char* const LineKeyName[3] = {"Line1", "Line2", "Line3"};
static const char* const ColourKeyName[3] = {"Colour1", "Colour2", "Colour3"};

#define SOUND_BOX 106
#define PASSWORD_PROTECTED_BOX 108
#define SET_PASSWORD_BUTTON 109
#define HELP_BUTTON 110
#define CLEAR_SCREEN_BOX 1017

int RunSetupDialog(HINSTANCE instance, int ownerIsActive) {
    FARPROC dialogProc;
    HWND owner;

    dialogProc = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, instance);
    if (!dialogProc) return 0;
    owner = ownerIsActive ? GetActiveWindow() : 0;
    if (PrepareSetupDialog(instance)) {
        SaverWindow = 0;
        DialogBox(instance, MAKEINTRESOURCE(2003), owner, (DLGPROC)dialogProc);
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

    SendDlgItemMessage(dialog, SOUND_BOX, BM_SETCHECK, (WPARAM)SaverSettings.Sound, 0);
    SendDlgItemMessage(dialog, CLEAR_SCREEN_BOX, BM_SETCHECK, (WPARAM)SaverSettings.ClearScreen, 0);
    SendDlgItemMessage(dialog, PASSWORD_PROTECTED_BOX, BM_SETCHECK,
                       (WPARAM)SaverSettings.PWProtected, 0);

    SetPasswordButton = GetDlgItem(dialog, SET_PASSWORD_BUTTON);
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

// A failed write must not look like a saved one: the user hears where the settings
// could not go, and the dialog stays with the choices made.
static void ShowSaveFailure(HWND dialog) {
    char directory[256];
    char text[600];

    if (!GetWindowsDirectory(directory, sizeof directory)) directory[0] = 0;
    wsprintf(text,
             "The settings could not be saved to %s%s%s.\n\nCheck that the file and its folder "
             "can be written to, then choose OK again, or choose Cancel to leave without "
             "saving.",
             (LPSTR)directory, (LPSTR)(directory[0] ? "/" : ""),
             (LPSTR)SaverStrings.SettingsFileName);
    MessageBox(dialog, text, "Zandorine Setup", MB_OK | MB_ICONEXCLAMATION);
}

static BOOL SaveSetupDialog(HWND dialog) {
    int polygon;
    BOOL saved = TRUE;

    for (polygon = 0; polygon < 3; polygon++)
        SaverSettings.LineCount[polygon] =
            (int16_t)GetDlgItemInt(dialog, LineEditId[polygon], NULL, FALSE);
    for (polygon = 0; polygon < 3; polygon++)
        ColourIndex[polygon] =
            (int16_t)SendDlgItemMessage(dialog, ColourListId[polygon], CB_GETCURSEL, 0, 0);
    SaverSettings.Sound = (int16_t)IsDlgButtonChecked(dialog, SOUND_BOX);
    SaverSettings.ClearScreen = (int16_t)IsDlgButtonChecked(dialog, CLEAR_SCREEN_BOX);
    SaverSettings.PWProtected = (int16_t)IsDlgButtonChecked(dialog, PASSWORD_PROTECTED_BOX);

    for (polygon = 0; polygon < 3; polygon++)
        if (!SaveIntSetting(SaverSectionName, LineKeyName[polygon],
                            SaverSettings.LineCount[polygon]))
            saved = FALSE;
    for (polygon = 0; polygon < 3; polygon++) {
        if (ColourIndex[polygon] >= 0 && ColourIndex[polygon] < COLOUR_CHOICE_COUNT) {
            if (!SaveColourSetting(ColourKeyName[polygon], ColourIndex[polygon])) saved = FALSE;
        } else {
            // No row chosen: the colour the polygon had when the dialog opened is kept,
            // so a stored triple that no row names survives.
            if (!SaveColourTriple(ColourKeyName[polygon], &SaverSettings.Colour[polygon]))
                saved = FALSE;
        }
    }
    if (!SaveIntSetting(SaverSectionName, "Sound", SaverSettings.Sound)) saved = FALSE;
    if (!SaveIntSetting(SaverSectionName, "ClearScreen", SaverSettings.ClearScreen)) saved = FALSE;
    if (!SaveIntSetting(SaverSectionName, SaverStrings.PWProtectedKeyName,
                        SaverSettings.PWProtected))
        saved = FALSE;
    return saved;
}

static void RunChangePasswordDialog(HWND dialog) {
    FARPROC dialogProc;

    dialogProc = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, SaverInstance);
    if (!dialogProc) return;
    DialogBox(SaverInstance, MAKEINTRESOURCE(2000), dialog, (DLGPROC)dialogProc);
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
        case PASSWORD_PROTECTED_BOX:
            // On becomes off for any non-zero flag: flipping only the lowest bit would
            // leave a hand-edited 2 switched on for ever (3, 2, 3, ...).
            SaverSettings.PWProtected = SaverSettings.PWProtected ? 0 : 1;
            CheckDlgButton(dialog, PASSWORD_PROTECTED_BOX, (UINT)SaverSettings.PWProtected);
            EnableWindow(SetPasswordButton, SaverSettings.PWProtected != 0);
            return FALSE;
        case SET_PASSWORD_BUTTON:
            RunChangePasswordDialog(dialog);
            return FALSE;
        case HELP_BUTTON:
            WinHelp(dialog, "ZANDRIN.HLP", HELP_CONTENTS, 0);
            return FALSE;
        default:
            return FALSE;
        }

    default:
        return FALSE;
    }
}
