// HELPMESSAGEFILTERHOOKFUNCTION: F1 in a dialog box becomes HelpMessage, posted to the
// dialog's top-level window.
#include "host/host.h"
#include "host/host_procedures.h"

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message;
    HWND target;
    HWND parent;

    if (code < 0) return DefHookProc(code, wParam, lParam, &PrevHelpHook);
    // Message boxes, menus, scroll bars, moving and sizing: not ours, and not passed on.
    if (code != MSGF_DIALOGBOX) return 0;
    message = (const MSG*)lParam;
    if (message->message != WM_KEYDOWN || message->wParam != VK_F1)
        return DefHookProc(code, wParam, lParam, &PrevHelpHook);
    // A key without a window gives the walk no start: leave it to the older hooks.
    if (message->hwnd == 0) return DefHookProc(code, wParam, lParam, &PrevHelpHook);

    // Climb from the focused control to the first window that is not a child.
    target = message->hwnd;
    while (GetWindowLong(target, GWL_STYLE) & WS_CHILD) {
        parent = (HWND)GetWindowWord(target, GWW_HWNDPARENT);
        if (parent == 0) break;
        target = parent;
    }
    PostMessage(target, HelpMessage, 0, 0);
    return 1;
}
