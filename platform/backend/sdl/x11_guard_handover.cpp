#include "backend/sdl/x11_guard_handover.h"

#include "backend/guard_link.h"

namespace backend::sdl {

void TakeScreenFromGuard(Display* display) {
    if (!GuardLinked()) return;
    // The guard covers the screen until it hears from us: our window must already show
    // when its cover goes.
    XSync(display, False);
    backend::TakeScreenFromGuard();
}

} // namespace backend::sdl
