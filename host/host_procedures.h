// The saver host's own procedures and state: the saver window and its wake-up rules, and
// the F1 message-filter hook.
#pragma once

#include "win16.h"

extern FARPROC HelpHookProc; // the procedure instance of the F1 hook
extern HHOOK PrevHelpHook;   // the hook that was installed before ours
extern POINT MouseOrigin;    // where the cursor stood at the first pointer motion
extern BOOL MouseOriginSet;  // MouseOrigin holds a recorded position
extern BOOL WakeCheckActive; // a wake check runs, or one has allowed the close

// Registers the saver window's class and creates the full-screen window; 0 while another
// instance runs or when the class or the window cannot be made.
BOOL CreateSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance);

// The saver window's default handling: the rules by which input ends the saver.
LRESULT SaverWindowDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The message-filter hook that turns F1 in a dialog box into HelpMessage.
LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);
