// Message-filter hooks and modal loops, for the platform's dialogs and message boxes.
#pragma once

#include "win16.h"

#include <functional>

namespace user {

// Hands a message of a modal loop to the newest WH_MSGFILTER hook with `code`
// (MSGF_DIALOGBOX, MSGF_MESSAGEBOX, ...). Non-zero: the hook handled it and the loop
// must not process the message. 0 without hooks.
LRESULT CallMessageFilter(MSG* message, int code);

struct ModalLoop {
    HWND window = 0; // the dialog or message box; the loop ends when it is destroyed
    HWND owner = 0;  // disabled while the loop runs (0: none)
    int filterCode = MSGF_DIALOGBOX;
    // Whether the loop is done; asked before each message.
    std::function<bool()> ended;
    // Offered each message after the filter hook and before translation and dispatch;
    // true when it took the message (IsDialogMessage).
    std::function<bool(MSG&)> preDispatch;
};

// Runs a modal loop: the owner is disabled (if it was enabled) and enabled again at the
// end, before the caller destroys its window, so that the activation goes back to it.
// Every window's messages are dispatched, timers included. Returns false when the loop
// ended on WM_QUIT, which is posted again for the outer loop.
bool RunModalLoop(const ModalLoop& loop);

} // namespace user
