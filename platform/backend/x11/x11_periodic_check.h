// The screen guard's once-a-second questions, asked in one round trip.
//
// Each question that Xlib asks waits for its answer on its own, and each wait is a wakeup
// of the program: the look at the saver's window and the two grabs taken again cost seven
// of them a second. Here every request goes out at once, through the XCB side of the same
// connection, and the answers come back together, in one wait.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

struct PeriodicAnswers {
    // The saver's window as the server has it; nothing else is filled in when it is gone.
    bool alive = false;
    bool overrideRedirect = false;
    bool viewable = false;
    ::Window parent = 0;
    int x = 0, y = 0, width = 0, height = 0;
    // What the grabs answered (GrabSuccess, AlreadyGrabbed, ...); GrabNotViewable when no
    // answer came.
    int keyboard = GrabNotViewable;
    int pointer = GrabNotViewable;
};

// Asks for the state of `saver`, and takes the keyboard grab on `keyboardWindow` and the
// pointer grab on `saver` (both with owner events, the pointer's with `pointerEvents`).
PeriodicAnswers AskPeriodicQuestions(Display* display, ::Window saver, ::Window keyboardWindow,
                                     long pointerEvents);

} // namespace backend::sdl
