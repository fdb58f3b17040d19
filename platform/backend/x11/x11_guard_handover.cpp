#include "backend/x11/x11_guard_handover.h"

#include "backend/guard_link.h"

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
