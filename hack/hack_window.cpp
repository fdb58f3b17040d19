// The hack's window: the saver's class and window procedure over the whole of the screen
// that the host gave it, with none of the saver's wake-up rules. The host does the waking
// and the password, so the window takes no input and never closes by itself.
#include "host/host.h"

#include "animation/saver_window_proc.h"
#include "settings/settings.h"

BOOL CreateHackWindow(void) {
    WNDCLASS saverClass;

    saverClass.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    saverClass.lpfnWndProc = SCREENSAVERPROC;
    saverClass.cbClsExtra = 0;
    saverClass.cbWndExtra = 0;
    saverClass.hInstance = SaverInstance;
    saverClass.hIcon = LoadIcon(SaverInstance, MAKEINTRESOURCE(100));
    // The pointer over a try-out window stays as it is; the hack does not hide it.
    saverClass.hCursor = LoadCursor(0, IDC_ARROW);
    saverClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    saverClass.lpszMenuName = NULL;
    saverClass.lpszClassName = "WindowsScreenSaverClass";
    if (!RegisterClass(&saverClass)) return 0;

    // Not topmost: the window covers the host's window, not the desktop, and grabs nothing.
    SaverWindow = CreateWindowEx(0, "WindowsScreenSaverClass", SaverDisplayName,
                                 WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                 GetSystemMetrics(SM_CYSCREEN), 0, 0, SaverInstance, NULL);
    return SaverWindow != 0;
}

// In place of the wake-up rules: the end of the window ends the program.
LRESULT SaverWindowDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(hwnd, message, wParam, lParam);
}
