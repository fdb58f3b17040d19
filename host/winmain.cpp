// The entry point: program-wide start-up, the choice of mode, and teardown.
#include "host/host.h"

#include "settings/setup_dialog.h"

// Runs the saver window's message loop until the quit message; gives its exit value.
static int RunSaverMessageLoop(void) {
    MSG message;
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return (int)message.wParam;
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    REGISTERPENAPPPROC RegisterPenAppEntry;
    int result;
    (void)nCmdShow;

    SaverInstance = hInstance;

    RegisterPenAppEntry = (REGISTERPENAPPPROC)GetProcAddress(
        (HMODULE)GetSystemMetrics(SM_PENWINDOWS), "RegisterPenApp");
    if (RegisterPenAppEntry) RegisterPenAppEntry(RPA_DEFAULT, TRUE);

    LoadString(hInstance, 1007, SaverSectionName, sizeof SaverSectionName);

    HelpMessage = RegisterWindowMessage(SaverSectionName);
    if (HelpMessage) {
        HelpHookProc = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, SaverInstance);
        PrevHelpHook = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)HelpHookProc);
    }

    // The argument text is compared whole: "/s " or "/s:1234" is no saver word.
    if (lstrcmpi(lpCmdLine, "/s") == 0 || lstrcmpi(lpCmdLine, "-s") == 0 ||
        lstrcmpi(lpCmdLine, "s") == 0) {
        if (CreateSaverWindow(hInstance, hPrevInstance))
            result = RunSaverMessageLoop();
        else
            result = 0;
    } else if (lstrcmpi(lpCmdLine, "/c") == 0 || lstrcmpi(lpCmdLine, "-c") == 0 ||
               lstrcmpi(lpCmdLine, "c") == 0) {
        result = RunSetupDialog(hInstance, 1);
    } else {
        result = RunSetupDialog(hInstance, 0);
    }

    if (RegisterPenAppEntry) RegisterPenAppEntry(RPA_DEFAULT, FALSE);
    if (HelpMessage) {
        UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)HelpHookProc);
        FreeProcInstance(HelpHookProc);
    }
    return result;
}
