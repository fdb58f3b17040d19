// The full-screen saver window and its class.
#include "host/host.h"
#include "host/host_procedures.h"

#include "animation/saver_window_proc.h"
#include "resources/resource.h"

BOOL CreateSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance) {
    WNDCLASS saverClass;
    int width;
    int height;
    (void)hInstance;

    // One saver per desktop: while another instance runs, this one shows nothing, and
    // only says on stderr which instance that is, for the user or the locker script that
    // started it.
    if (hPrevInstance) {
        ReportPrevInstance("no saver started");
        return 0;
    }

    saverClass.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    saverClass.lpfnWndProc = SCREENSAVERPROC;
    saverClass.cbClsExtra = 0;
    saverClass.cbWndExtra = 0;
    saverClass.hInstance = SaverInstance;
    saverClass.hIcon = LoadIcon(SaverInstance, MAKEINTRESOURCE(IDI_ZANDRIN));
    saverClass.hCursor = 0;
    saverClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    saverClass.lpszMenuName = NULL;
    saverClass.lpszClassName = "WindowsScreenSaverClass";
    if (!RegisterClass(&saverClass)) return 0;

    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    SaverWindow =
        CreateWindowEx(WS_EX_TOPMOST, "WindowsScreenSaverClass", "", WS_POPUP | WS_VISIBLE, 0, 0,
                       width, height, 0, 0, SaverInstance, NULL);
    return SaverWindow != 0;
}
