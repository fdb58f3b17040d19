// The check of a typed password, the delay before a wrong one is told, and the filter
// that drops input while the check runs.
#include "password/password_check.h"

#include "host/host.h"
#include "password/password_buffer.h"
#include "password/password_scramble.h"
#include "resources/resource.h"
#include "settings/settings.h"

static const char UseLoginPasswordKeyName[] = "UseLoginPassword";

BOOL UseLoginPassword;
int PasswordFailures;
BOOL PasswordCheckRunning;
BOOL PasswordDelayOver;
BOOL PasswordWaitCarried;
static BOOL LockFailuresRead;
int PasswordVerdict;
FARPROC PasswordFilterProc;
HHOOK PrevPasswordFilter;

void ReadUseLoginPassword(void) {
    UseLoginPassword = GetPrivateProfileInt(SaverSectionName, UseLoginPasswordKeyName, 0,
                                            SaverStrings.SettingsFileName) != 0;
}

UINT FailureDelay(int failures) {
    UINT delay;

    delay = FIRST_FAILURE_DELAY_MS;
    while (failures > 1 && delay < LONGEST_FAILURE_DELAY_MS) {
        delay *= 2;
        failures--;
    }
    return delay < LONGEST_FAILURE_DELAY_MS ? delay : LONGEST_FAILURE_DELAY_MS;
}

// Compares the normalised form of the typed text with the stored password, without regard
// to case.
static int CompareStoredPassword(LPSTR typed) {
    char stored[PASSWORD_BUFFER_SIZE];
    BOOL equal;

    GetPrivateProfileString(SaverStrings.PasswordSectionName, SaverStrings.PasswordKeyName, "",
                            stored, PASSWORD_BUFFER_SIZE, SaverStrings.SettingsFileName);
    NormalizePassword(typed);
    equal = lstrcmpi(stored, typed) == 0;
    ClearPasswordBuffer(stored, PASSWORD_BUFFER_SIZE);
    return equal ? PASSWORD_CHECK_RIGHT : PASSWORD_CHECK_WRONG;
}

int BeginPasswordCheck(HWND dialog) {
    char typed[PASSWORD_BUFFER_SIZE];
    HINSTANCE instance;
    UINT carried;
    UINT delay;

    GetDlgItemText(dialog, IDC_PROMPT_PASSWORD_EDIT, typed, PASSWORD_BUFFER_SIZE);
    // The field lets go of the text at once; the check works on its own copy.
    SetDlgItemText(dialog, IDC_PROMPT_PASSWORD_EDIT, "");
    if (UseLoginPassword) {
        // The platform takes the text and clears the buffer.
        PasswordVerdict = StartLoginPasswordCheck(typed, PASSWORD_BUFFER_SIZE)
                              ? PASSWORD_CHECK_PENDING
                              : PASSWORD_CHECK_WRONG;
    } else {
        PasswordVerdict = CompareStoredPassword(typed);
    }
    ClearPasswordBuffer(typed, PASSWORD_BUFFER_SIZE);
    // The wrong passwords of the lock so far, once: a saver that its guard started again
    // goes on from those of the savers before it.
    if (!LockFailuresRead) {
        LockFailuresRead = TRUE;
        PasswordFailures = GetLockPasswordFailures(&carried);
    }
    GetLockPasswordFailures(&carried);
    if (PasswordVerdict == PASSWORD_CHECK_RIGHT && carried == 0) return PASSWORD_CHECK_RIGHT;

    delay = FailureDelay(PasswordFailures + 1);
    if (carried > delay) delay = carried;
    // Counted as wrong until it proves right, so that ending the saver now skips nothing.
    if (PasswordVerdict != PASSWORD_CHECK_RIGHT) ReportPasswordFailure(PasswordFailures + 1, delay);
    PasswordWaitCarried = carried > 0;
    PasswordCheckRunning = TRUE;
    PasswordDelayOver = FALSE;
    instance = (HINSTANCE)GetWindowWord(dialog, GWW_HINSTANCE);
    PasswordFilterProc = MakeProcInstance((FARPROC)PASSWORDINPUTFILTER, instance);
    if (PasswordFilterProc)
        PrevPasswordFilter = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)PasswordFilterProc);
    SetTimer(dialog, PASSWORD_DELAY_TIMER,
             PasswordVerdict == PASSWORD_CHECK_RIGHT ? carried : delay, NULL);
    if (PasswordVerdict == PASSWORD_CHECK_PENDING)
        SetTimer(dialog, PASSWORD_POLL_TIMER, PASSWORD_POLL_MS, NULL);
    return PASSWORD_CHECK_PENDING;
}

// Ends the running check: its timers and the input filter go.
static void EndPasswordCheck(HWND dialog) {
    KillTimer(dialog, PASSWORD_DELAY_TIMER);
    KillTimer(dialog, PASSWORD_POLL_TIMER);
    if (PasswordFilterProc) {
        UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)PasswordFilterProc);
        FreeProcInstance(PasswordFilterProc);
        PasswordFilterProc = NULL;
    }
    PasswordCheckRunning = FALSE;
}

int ContinuePasswordCheck(HWND dialog, WPARAM timerId) {
    int state;

    if (!PasswordCheckRunning) return PASSWORD_CHECK_PENDING;
    if (timerId == PASSWORD_DELAY_TIMER) {
        KillTimer(dialog, PASSWORD_DELAY_TIMER);
        PasswordDelayOver = TRUE;
    } else if (timerId == PASSWORD_POLL_TIMER) {
        state = GetLoginPasswordCheck();
        if (state != LPC_PENDING) {
            KillTimer(dialog, PASSWORD_POLL_TIMER);
            PasswordVerdict = state == LPC_ACCEPTED ? PASSWORD_CHECK_RIGHT : PASSWORD_CHECK_WRONG;
        }
    } else {
        return PASSWORD_CHECK_PENDING;
    }
    // The right password ends the wait at once, unless the wait is an earlier saver's; a
    // wrong one is told only after the delay.
    if (PasswordVerdict == PASSWORD_CHECK_RIGHT && (PasswordDelayOver || !PasswordWaitCarried)) {
        EndPasswordCheck(dialog);
        return PASSWORD_CHECK_RIGHT;
    }
    if (PasswordVerdict == PASSWORD_CHECK_WRONG && PasswordDelayOver) {
        EndPasswordCheck(dialog);
        PasswordFailures++;
        return PASSWORD_CHECK_WRONG;
    }
    return PASSWORD_CHECK_PENDING;
}

LRESULT PASSWORDINPUTFILTER(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message;

    if (code >= 0 && PasswordCheckRunning) {
        message = (const MSG*)lParam;
        if ((message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST) ||
            (message->message >= WM_MOUSEFIRST + 1 && message->message <= WM_MOUSELAST) ||
            (message->message >= WM_NCLBUTTONDOWN && message->message <= WM_NCMBUTTONDBLCLK))
            return 1;
    }
    return DefHookProc(code, wParam, lParam, &PrevPasswordFilter);
}
