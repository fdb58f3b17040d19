// The hack's entry point: the start-up that the animation and the settings need, the
// window, and the message loop.
#include "hack/hack.h"
#include "host/host.h"

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    MSG message;
    int result = 1;
    (void)hPrevInstance, (void)lpCmdLine, (void)nCmdShow;

    SaverInstance = hInstance;
    LoadString(hInstance, 1007, SaverSectionName, sizeof SaverSectionName);

    if (CreateHackWindow()) {
        while (GetMessage(&message, 0, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        result = (int)message.wParam;
        // The host's SIGTERM ends the loop with the window still there: destroying it
        // stops the timer and frees the pens, the palette and the clips.
        if (IsWindow(SaverWindow)) DestroyWindow(SaverWindow);
        SaverWindow = 0;
    }
    return result;
}
