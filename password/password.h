// The password gate that guards the end of the saver.
#pragma once

#include "win16.h"

// Gives 1 when the saver may close, 0 when it must stay. Reads the protection switch from
// the settings file at every call.
BOOL CheckSaverPassword(HWND window);

// The dialog procedures of the password prompt and of the wrong-password notice.
BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
