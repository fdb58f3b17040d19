/*
 * Pumps messages for a modal window, menu or move until the caller's condition holds, the window
 * is gone or WM_QUIT arrives.
 */
#include "user/message/message_filter.h"
#include "user/user_state.h"

namespace user {

bool RunModalLoop(const ModalLoop& loop) {
    bool disabledOwner = false;
    if (loop.owner && IsWindow(loop.owner) && IsWindowEnabled(loop.owner)) {
        EnableWindow(loop.owner, FALSE);
        disabledOwner = true;
    }
    bool quit = false;
    while (!(loop.ended && loop.ended()) && (!loop.window || IsWindow(loop.window))) {
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            quit = true;
            break;
        }
        if (CallMessageFilter(&msg, loop.filterCode)) continue;
        if (loop.preDispatch && loop.preDispatch(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Only an owner this call disabled is enabled again, so a nested loop leaves one that an outer
    // loop disabled as it was.
    if (disabledOwner && IsWindow(loop.owner)) EnableWindow(loop.owner, TRUE);
    return !quit;
}

} // namespace user
