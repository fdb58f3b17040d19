#include "backend/x11/x11_guard_handover.h"

#include "backend/guard_link.h"
#include "backend/x11/x11_error_trap.h"

#include <time.h>

namespace backend::sdl {
namespace {

// How long the grabs are tried back to back after the guard let go of them.
constexpr long kTakeMs = 250;

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

} // namespace

void TakeScreenFromGuard(Display* display, ::Window window) {
    if (!GuardLinked() || GuardHandedOver()) return;
    // The guard covers the screen until it hears from us: our window must already show
    // when its cover goes.
    XSync(display, False);
    // Without a moment in which nobody holds the keyboard: while the server runs this
    // program's requests alone, the guard's grab window is hidden (which ends its grabs)
    // and ours are taken. The guard then only lets go of its cover.
    if (const ::Window guardWindow = GuardGrabWindow()) {
        XGrabServer(display);
        X11ErrorTrap trap(display); // the window may be gone: then so are its grabs
        XUnmapWindow(display, guardWindow);
        XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        XGrabPointer(display, window, True, 0, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime);
        XUngrabServer(display);
        trap.failed();
    }
    backend::TakeScreenFromGuard();
    // Between the guard's letting go and our grab nobody holds the keyboard: the grabs are
    // asked for back to back (each a round trip) until they are ours. The screen guard
    // takes them again with its own settings.
    bool keyboard = false, pointer = false;
    const long until = NowMs() + kTakeMs;
    while (!(keyboard && pointer) && NowMs() < until) {
        if (!keyboard)
            keyboard = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync,
                                     CurrentTime) == GrabSuccess;
        if (!pointer)
            pointer = XGrabPointer(display, window, True, 0, GrabModeAsync, GrabModeAsync, None,
                                   None, CurrentTime) == GrabSuccess;
    }
}

} // namespace backend::sdl
