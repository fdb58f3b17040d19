// Putting the window manager back to its starting state, between tests.
#include "user/user_state.h"
#include "user/window_manager.h"

namespace user {

void ResetState() {
    // Destroying windows runs their procedures, which may make more windows or post
    // messages; repeat until nothing is left.
    for (int round = 0; round < 16 && !S().topLevels.empty(); ++round) {
        std::vector<HWND> tops = S().topLevels;
        for (HWND h : tops)
            DestroyWindow(h);
    }
    State& s = S();
    s.queue.clear();
    s.timers.clear();
    s.nextTimerId = 1;
    s.filterHooks.clear();
    s.removedHooks.clear();
    s.classes.clear();
    s.active = s.focus = s.capture = 0;
    s.appActive = false;
    s.focusLossPending = false;
    s.cursor = 0;
    s.cursorShowCount = 0;
    s.cursorShown = true;
    s.buttons = 0;
    s.lastPressValid = false;
    s.registeredMessages.clear();
    s.nextRegisteredMessage = 0xC000;
    s.lastPresentMs = 0;
    s.messagesSincePresent = 0;
}

} // namespace user
