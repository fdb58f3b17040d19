// The check of the password typed into the prompt: against the stored password or, with
// UseLoginPassword, against the login password through the platform; the delay before a
// wrong password is told; and the filter that drops input while the check runs.
#pragma once

#include "win16.h"

// The verdicts of a check.
#define PASSWORD_CHECK_PENDING 0
#define PASSWORD_CHECK_RIGHT 1
#define PASSWORD_CHECK_WRONG 2

// The prompt's timers during a check: the end of the delay, and the look at the platform's
// login check.
#define PASSWORD_DELAY_TIMER 300
#define PASSWORD_POLL_TIMER 301
#define PASSWORD_POLL_MS 50

// The shortest and the longest wait before a wrong password is told.
#define FIRST_FAILURE_DELAY_MS 1000
#define LONGEST_FAILURE_DELAY_MS 8000

extern BOOL UseLoginPassword;      // the login password unlocks, not the stored one
extern int PasswordFailures;       // wrong passwords in a row in this lock
extern BOOL PasswordCheckRunning;  // a typed password is being checked
extern BOOL PasswordDelayOver;     // the delay of the running check has passed
extern BOOL PasswordWaitCarried;   // the running check waits out an earlier saver's delay
extern int PasswordVerdict;        // the verdict so far of the running check
extern FARPROC PasswordFilterProc; // the procedure instance of the input filter
extern HHOOK PrevPasswordFilter;   // the hook that was installed before the filter

// Reads "UseLoginPassword" from the saver's section of the settings file into
// UseLoginPassword.
void ReadUseLoginPassword(void);

// The wait, counted from Enter, before the notice of the `failures`-th wrong password in
// a row: 1 s, doubled with each further one up to 8 s.
UINT FailureDelay(int failures);

// Takes the text of the prompt's password field, clears the field and starts the check.
// Gives PASSWORD_CHECK_RIGHT when the right password is known at once and no earlier
// saver of the lock left a delay running (a saver started again by its guard goes on with
// the lock's wrong passwords and their delay, so that ending the saver skips none, and
// even the right password waits that delay out); otherwise the
// prompt's timer messages go to ContinuePasswordCheck until it gives a verdict, and all
// keyboard and mouse input to the prompt is dropped until then.
int BeginPasswordCheck(HWND dialog);

// Handles one timer message of the prompt during a check. Gives PASSWORD_CHECK_RIGHT as
// soon as the right password is known, PASSWORD_CHECK_WRONG once a wrong one is known and
// its delay has passed, else PASSWORD_CHECK_PENDING.
int ContinuePasswordCheck(HWND dialog, WPARAM timerId);

// The message-filter hook that drops keyboard and mouse input while a check runs, so that
// keys typed during the delay are lost rather than queued.
LRESULT PASSWORDINPUTFILTER(int code, WPARAM wParam, LPARAM lParam);
