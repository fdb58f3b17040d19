// CheckSaverPassword and the two dialogs it runs: the password prompt and the
// wrong-password notice.
#include "password/password.h"

#include "host/host.h"
#include "password/password_check.h"
#include "resources/resource.h"
#include "settings/settings.h"

#define MAX_PASSWORD_LENGTH 20

BOOL PasswordNoticeOpen;
BOOL PasswordNoticeEnding;

BOOL CheckSaverPassword(HWND window) {
    HINSTANCE instance;
    FARPROC dialogProc;
    int result;

    instance = (HINSTANCE)GetWindowWord(window, GWW_HINSTANCE);
    if (GetPrivateProfileInt(SaverSectionName, SaverStrings.PWProtectedKeyName, 0,
                             SaverStrings.SettingsFileName) == 0)
        return 1;
    ReadUseLoginPassword();
    dialogProc = MakeProcInstance((FARPROC)DLGGETPASSWORD, instance);
    if (!dialogProc) return 0;
    result = DialogBox(instance, MAKEINTRESOURCE(DLG_PASSWORD_PROMPT), window, (DLGPROC)dialogProc);
    FreeProcInstance(dialogProc);
    // A prompt that could not be created (-1) keeps the saver running, as a refusal does.
    return result == 1 ? 1 : 0;
}

// Centres the prompt on the screen with its size unchanged, without repainting it.
static void CentrePrompt(HWND dialog) {
    RECT rect;
    int left;
    int top;

    GetWindowRect(dialog, &rect);
    left = (int16_t)(GetSystemMetrics(SM_CXSCREEN) / 2 + (int16_t)(rect.left - rect.right) / 2);
    top = (int16_t)(GetSystemMetrics(SM_CYSCREEN) / 2 + (int16_t)(rect.top - rect.bottom) / 2);
    MoveWindow(dialog, left, top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
}

static void StartPrompt(HWND dialog) {
    SendDlgItemMessage(dialog, IDC_PROMPT_ICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_EXCLAMATION),
                       0);
    SetWindowText(dialog, SaverDisplayName);
    CentrePrompt(dialog);
    PostMessage(GetDlgItem(dialog, IDC_PROMPT_PASSWORD_EDIT), EM_LIMITTEXT, MAX_PASSWORD_LENGTH, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

// Puts the standard system menu back, which enables Close again, and ends the prompt with 0.
static BOOL RefusePassword(HWND dialog) {
    GetSystemMenu(dialog, TRUE);
    EndDialog(dialog, 0);
    return 0;
}

static void ShowInvalidPasswordNotice(HWND dialog) {
    HINSTANCE instance;
    FARPROC noticeProc;

    instance = (HINSTANCE)GetWindowWord(dialog, GWW_HINSTANCE);
    PasswordNoticeOpen = TRUE;
    noticeProc = MakeProcInstance((FARPROC)DLGINVALIDPASSWORD, instance);
    DialogBox(instance, MAKEINTRESOURCE(DLG_INVALID_PASSWORD), dialog, (DLGPROC)noticeProc);
    FreeProcInstance(noticeProc);
    PasswordNoticeOpen = FALSE;
}

// Tells the verdict of a check: the right password ends the prompt with 1; a wrong one
// shows the notice and then ends the prompt with 0.
static BOOL EndPasswordPrompt(HWND dialog, int verdict) {
    if (verdict == PASSWORD_CHECK_RIGHT) {
        EndDialog(dialog, 1);
        return 1;
    }
    ShowInvalidPasswordNotice(dialog);
    return RefusePassword(dialog);
}

BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    int verdict;
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        StartPrompt(dialog);
        return 1;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // The prompt keeps the activation, except to the notice it shows itself.
        if (wParam == 0 && !PasswordNoticeOpen) return 1;
        return 0;
    case WM_COMMAND:
        // While a typed password is checked the prompt takes no command.
        if (PasswordCheckRunning) return 1;
        if (wParam == IDOK) {
            if (BeginPasswordCheck(dialog) == PASSWORD_CHECK_RIGHT)
                return EndPasswordPrompt(dialog, PASSWORD_CHECK_RIGHT);
            return 0;
        }
        if (wParam == IDCANCEL) return RefusePassword(dialog);
        return 0;
    case WM_TIMER:
        verdict = ContinuePasswordCheck(dialog, wParam);
        if (verdict == PASSWORD_CHECK_PENDING) return 0;
        EndPasswordPrompt(dialog, verdict);
        return 1;
    case WM_SYSCOMMAND:
        if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW) return !PasswordNoticeOpen;
        if (wParam == SC_CLOSE || wParam == SC_TASKLIST || wParam == SC_HOTKEY) return 1;
        return 0;
    default:
        return 0;
    }
}

BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        PasswordNoticeEnding = FALSE;
        SendDlgItemMessage(dialog, IDC_NOTICE_ICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_HAND), 0);
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetWindowText(dialog, SaverDisplayName);
        return 1;
    case WM_COMMAND:
        PasswordNoticeEnding = TRUE;
        EndDialog(dialog, 1);
        return 1;
    case WM_NCACTIVATE:
        if (wParam == 0 && !PasswordNoticeEnding) return 1;
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW || wParam == SC_TASKLIST ||
            wParam == SC_HOTKEY)
            return 1;
        return 0;
    default:
        return 0;
    }
}
