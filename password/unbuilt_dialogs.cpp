// The password prompt and the wrong-password notice are not built yet. Their dialog
// procedures stand here so that the module exports every procedure its definition names;
// they handle no message, and nothing runs their dialogs yet.
#include "password/password.h"

BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)dialog;
    (void)message;
    (void)wParam;
    (void)lParam;
    return FALSE;
}

BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)dialog;
    (void)message;
    (void)wParam;
    (void)lParam;
    return FALSE;
}
