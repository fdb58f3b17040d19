// DLGCHANGEPASSWORD: the dialog that sets, changes or removes the screen-saver password.
//
// With a password stored (change mode) the user types it into the old field first, and the
// new and retype fields open only while the old field holds text. With none stored (set
// mode) the old field stays closed, and OK is available, and the default button, only while
// the new field holds text. A confirmed password is stored in its normalised form; an empty
// one removes it. The dialog ends only once the new value is in the settings file: a write
// that fails is reported, and the dialog stays with what the user typed.
#include "password/change_password_dialog.h"

#include "host/host.h"
#include "password/password_buffer.h"
#include "password/password_scramble.h"
#include "resources/resource.h"
#include "settings/settings.h"

// Positions in ChangePasswordControls.
#define OLD_FIELD 0
#define NEW_FIELD 1
#define RETYPE_FIELD 2
#define OK_BUTTON 3
#define OLD_LABEL 4
#define NEW_LABEL 5
#define RETYPE_LABEL 6

#define PASSWORD_LENGTH_LIMIT 20
#define PASSWORD_HELP_CONTEXT 9000

HWND ChangePasswordControls[CHANGE_PASSWORD_CONTROL_COUNT];
char StoredPassword[PASSWORD_BUFFER_SIZE];
BOOL PasswordHelpStarted;

static const int ChangePasswordControlIds[CHANGE_PASSWORD_CONTROL_COUNT] = {
    IDC_CHANGE_OLD_EDIT, IDC_CHANGE_NEW_EDIT, IDC_CHANGE_RETYPE_EDIT, IDOK,
    IDC_CHANGE_OLD_TEXT, IDC_CHANGE_NEW_TEXT, IDC_CHANGE_RETYPE_TEXT,
};

static void StartChangePassword(HWND dialog) {
    int control;

    for (control = 0; control < CHANGE_PASSWORD_CONTROL_COUNT; control++)
        ChangePasswordControls[control] = GetDlgItem(dialog, ChangePasswordControlIds[control]);

    PostMessage(ChangePasswordControls[OLD_FIELD], EM_LIMITTEXT, PASSWORD_LENGTH_LIMIT, 0);
    PostMessage(ChangePasswordControls[NEW_FIELD], EM_LIMITTEXT, PASSWORD_LENGTH_LIMIT, 0);
    PostMessage(ChangePasswordControls[RETYPE_FIELD], EM_LIMITTEXT, PASSWORD_LENGTH_LIMIT, 0);

    GetPrivateProfileString(SaverStrings.PasswordSectionName, SaverStrings.PasswordKeyName, "",
                            StoredPassword, PASSWORD_BUFFER_SIZE, SaverStrings.SettingsFileName);

    if (StoredPassword[0] != 0) {
        // Change mode: the new password waits until the old one is being typed.
        EnableWindow(ChangePasswordControls[NEW_FIELD], FALSE);
        EnableWindow(ChangePasswordControls[NEW_LABEL], FALSE);
        EnableWindow(ChangePasswordControls[RETYPE_FIELD], FALSE);
        EnableWindow(ChangePasswordControls[RETYPE_LABEL], FALSE);
        SetFocus(ChangePasswordControls[OLD_FIELD]);
    } else {
        // Set mode: there is no old password to ask for, and Enter cancels until a new
        // one is typed, so that an empty password cannot be confirmed.
        EnableWindow(ChangePasswordControls[OLD_FIELD], FALSE);
        EnableWindow(ChangePasswordControls[OLD_LABEL], FALSE);
        SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(ChangePasswordControls[OK_BUTTON], FALSE);
        SetFocus(ChangePasswordControls[NEW_FIELD]);
    }
}

static void OldPasswordChanged(HWND dialog) {
    char text[PASSWORD_BUFFER_SIZE];
    BOOL typed;

    GetDlgItemText(dialog, IDC_CHANGE_OLD_EDIT, text, sizeof text);
    typed = text[0] != 0;
    ClearPasswordBuffer(text, sizeof text);
    EnableWindow(ChangePasswordControls[NEW_FIELD], typed);
    EnableWindow(ChangePasswordControls[RETYPE_FIELD], typed);
    EnableWindow(ChangePasswordControls[NEW_LABEL], typed);
    EnableWindow(ChangePasswordControls[RETYPE_LABEL], typed);
}

static void NewPasswordChanged(HWND dialog) {
    char text[PASSWORD_BUFFER_SIZE];
    BOOL typed;

    GetDlgItemText(dialog, IDC_CHANGE_NEW_EDIT, text, sizeof text);
    typed = text[0] != 0;
    ClearPasswordBuffer(text, sizeof text);
    if (StoredPassword[0] != 0) {
        EnableWindow(ChangePasswordControls[OK_BUTTON], TRUE);
        return;
    }
    SendMessage(dialog, DM_SETDEFID, typed ? IDOK : IDCANCEL, 0);
    EnableWindow(ChangePasswordControls[OK_BUTTON], typed);
}

static void QuitPasswordHelp(HWND dialog) {
    if (PasswordHelpStarted) WinHelp(dialog, SaverStrings.PasswordHelpFileName, HELP_QUIT, 0);
}

static void RequestPasswordHelp(HWND dialog) {
    PasswordHelpStarted =
        WinHelp(dialog, SaverStrings.PasswordHelpFileName, HELP_CONTEXT, PASSWORD_HELP_CONTEXT);
    if (!PasswordHelpStarted)
        MessageBox(dialog, SaverStrings.HelpNoMemoryText, SaverDisplayName, MB_OK);
}

// The user must hear that the new password is not in force, where it could not go and why;
// the dialog stays, so that OK can be tried again or the change given up with Cancel.
static void ShowPasswordSaveFailure(HWND dialog) {
    char path[512];
    char reason[128];
    char text[1024];

    GetProfileWriteError(path, sizeof path, reason, sizeof reason);
    wsprintf(text,
             "The password could not be saved to %s: %s\n\nChoose OK again when the file can "
             "be written, or choose Cancel to keep the password as it was.",
             (LPSTR)path, (LPSTR)reason);
    MessageBox(dialog, text, SaverStrings.ChangePasswordCaption, MB_OK | MB_ICONHAND);
}

// The dialog has ended: the stored form it held for its mode is not needed any more.
static void EndChangePassword(HWND dialog, int result) {
    EndDialog(dialog, result);
    ClearPasswordBuffer(StoredPassword, sizeof StoredPassword);
    QuitPasswordHelp(dialog);
}

static BOOL CheckAndWritePassword(HWND dialog, LPSTR oldPassword, LPSTR newPassword,
                                  LPSTR retypedPassword) {
    GetDlgItemText(dialog, IDC_CHANGE_OLD_EDIT, oldPassword, PASSWORD_BUFFER_SIZE);
    NormalizePassword(oldPassword);
    GetDlgItemText(dialog, IDC_CHANGE_NEW_EDIT, newPassword, PASSWORD_BUFFER_SIZE);
    GetDlgItemText(dialog, IDC_CHANGE_RETYPE_EDIT, retypedPassword, PASSWORD_BUFFER_SIZE);

    if (StoredPassword[0] != 0 && lstrcmpi(oldPassword, StoredPassword) != 0) {
        MessageBox(dialog, SaverStrings.OldPasswordWrongText, SaverStrings.ChangePasswordCaption,
                   MB_OK | MB_ICONHAND);
        // Emptying the old field closes the new and retype fields again.
        SetDlgItemText(dialog, IDC_CHANGE_NEW_EDIT, "");
        SetDlgItemText(dialog, IDC_CHANGE_RETYPE_EDIT, "");
        SetDlgItemText(dialog, IDC_CHANGE_OLD_EDIT, "");
        SetFocus(ChangePasswordControls[OLD_FIELD]);
        return FALSE;
    }

    if (lstrcmpi(newPassword, retypedPassword) != 0) {
        MessageBox(dialog, SaverStrings.PasswordMismatchText, SaverStrings.ChangePasswordCaption,
                   MB_OK | MB_ICONHAND);
        SetDlgItemText(dialog, IDC_CHANGE_NEW_EDIT, "");
        SetDlgItemText(dialog, IDC_CHANGE_RETYPE_EDIT, "");
        SetFocus(ChangePasswordControls[NEW_FIELD]);
        return FALSE;
    }

    // An empty new password writes an empty value, which removes the password.
    NormalizePassword(newPassword);
    if (!WritePrivateProfileString(SaverStrings.PasswordSectionName, SaverStrings.PasswordKeyName,
                                   newPassword, SaverStrings.SettingsFileName)) {
        ShowPasswordSaveFailure(dialog);
        return FALSE;
    }
    EndChangePassword(dialog, 1);
    return TRUE;
}

// The typed passwords live only in these three buffers, which are cleared whatever the
// outcome.
static BOOL ConfirmPassword(HWND dialog) {
    char oldPassword[PASSWORD_BUFFER_SIZE];
    char newPassword[PASSWORD_BUFFER_SIZE];
    char retypedPassword[PASSWORD_BUFFER_SIZE];
    BOOL written;

    written = CheckAndWritePassword(dialog, oldPassword, newPassword, retypedPassword);
    ClearPasswordBuffer(oldPassword, sizeof oldPassword);
    ClearPasswordBuffer(newPassword, sizeof newPassword);
    ClearPasswordBuffer(retypedPassword, sizeof retypedPassword);
    return written;
}

BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;

    // F1 in the dialog (the help hook posts HelpMessage) asks for help as the Help button
    // does. A registered message has no fixed number, so it is tested before the others.
    if (HelpMessage != 0 && message == HelpMessage) {
        RequestPasswordHelp(dialog);
        return FALSE;
    }

    switch (message) {
    case WM_INITDIALOG:
        StartChangePassword(dialog);
        return FALSE; // the focus is placed already

    case WM_COMMAND:
        switch (wParam) {
        case IDC_CHANGE_HELP:
            RequestPasswordHelp(dialog);
            return FALSE;
        case IDOK:
            return ConfirmPassword(dialog);
        case IDCANCEL:
            EndChangePassword(dialog, 0);
            return FALSE;
        case IDC_CHANGE_OLD_EDIT:
            OldPasswordChanged(dialog);
            return FALSE;
        case IDC_CHANGE_NEW_EDIT:
            NewPasswordChanged(dialog);
            return FALSE;
        default:
            return FALSE;
        }

    default:
        return FALSE;
    }
}
