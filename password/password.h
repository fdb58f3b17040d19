// The password gate that guards the end of the saver: the password prompt and the
// wrong-password notice.
#pragma once

#include "win16.h"

extern BOOL PasswordNoticeOpen;   // the prompt shows the wrong-password notice
extern BOOL PasswordNoticeEnding; // the notice has received its closing command

// Gives 1 when the saver may close, 0 when it must stay. Reads the protection switch from
// the settings file at every call; with protection on, runs the password prompt owned by
// the window.
BOOL CheckSaverPassword(HWND window);

// The dialog procedures of the password prompt and of the wrong-password notice.
BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
