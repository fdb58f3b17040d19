// The entry point: program-wide start-up, the choice of mode, and teardown.
#include "host/host.h"
#include "host/host_procedures.h"

#include "settings/setup_dialog.h"
#include "resources/resource.h"

// Runs the saver or the setup dialog, as the argument text decides, and returns that mode's result
// as the exit code. Any text that is no saver word, even an empty one, leads to the setup dialog.
// SaverInstance and HelpMessage are set first because the window class and the password dialog
// read them. Both modes fall through to one teardown.
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    REGISTERPENAPPPROC RegisterPenAppEntry;
    MSG message;
    int result;
    (void)nCmdShow;

    SaverInstance = hInstance;

    // Looked up at run time, so the program also starts without pen support; a null entry skips
    // both calls.
    RegisterPenAppEntry = (REGISTERPENAPPPROC)GetProcAddress(
        (HMODULE)GetSystemMetrics(SM_PENWINDOWS), "RegisterPenApp");
    if (RegisterPenAppEntry) RegisterPenAppEntry(RPA_DEFAULT, TRUE);

    LoadString(hInstance, IDS_SECTION_NAME, SaverSectionName, sizeof SaverSectionName);

    // Needs the section name loaded above, which doubles as the message name.
    HelpMessage = RegisterWindowMessage(SaverSectionName);
    if (HelpMessage) {
        HelpHookProc = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, SaverInstance);
        PrevHelpHook = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)HelpHookProc);
    }

    // The argument text is compared whole: "/s " or "/s:1234" is no saver word.
    if (lstrcmpi(lpCmdLine, "/s") == 0 || lstrcmpi(lpCmdLine, "-s") == 0 ||
        lstrcmpi(lpCmdLine, "s") == 0) {
        // Stays the exit code when no window was created, as message is then never filled.
        result = 0;
        if (CreateSaverWindow(hInstance, hPrevInstance)) {
            // The window's own destruction posts the quit message with 0.
            while (GetMessage(&message, 0, 0, 0)) {
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
            result = (int)message.wParam;
        }
    } else if (lstrcmpi(lpCmdLine, "/c") == 0 || lstrcmpi(lpCmdLine, "-c") == 0 ||
               lstrcmpi(lpCmdLine, "c") == 0) {
        result = RunSetupDialog(hInstance, 1);
    } else {
        result = RunSetupDialog(hInstance, 0);
    }

    if (RegisterPenAppEntry) RegisterPenAppEntry(RPA_DEFAULT, FALSE);
    if (HelpMessage) {
        // Unhooked before the thunk is freed, since the hook calls through it.
        UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)HelpHookProc);
        FreeProcInstance(HelpHookProc);
    }
    return result;
}
