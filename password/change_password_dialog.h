// The change-password dialog (dialog 2000): sets, changes or removes the screen-saver
// password. The setup dialog runs it from its "&Set Password..." button.
#pragma once

#include "win16.h"

// The controls of the running dialog, in this order: the old, new and retype fields, OK,
// and the labels of the three fields.
#define CHANGE_PASSWORD_CONTROL_COUNT 7
extern HWND ChangePasswordControls[CHANGE_PASSWORD_CONTROL_COUNT];

// The stored password in its normalised form, read when the dialog starts; empty when none
// is stored. It fixes the dialog's mode for the whole run: change mode when a password is
// stored, set mode when none is.
extern char StoredPassword[21];

// What the last help request of this dialog gave: non-zero when help was started. It keeps
// its value from one run of the dialog to the next, so that a later run still closes help.
extern BOOL PasswordHelpStarted;

// The dialog procedure of dialog 2000. Ends the dialog with 1 once the new password has
// been written, with 0 on Cancel.
BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
