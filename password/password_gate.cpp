// CheckSaverPassword: lets the saver close at once when password protection is off.
#include "password/password.h"

#include "host/host.h"
#include "settings/settings.h"

BOOL CheckSaverPassword(HWND window) {
    HINSTANCE instance = (HINSTANCE)GetWindowWord(window, GWW_HINSTANCE);
    (void)instance;

    if (GetPrivateProfileInt(SaverSectionName, SaverStrings.PWProtectedKeyName, 0,
                             SaverStrings.SettingsFileName) == 0)
        return 1;
    // No prompt dialog is available, so a protected saver stays.
    return 0;
}
