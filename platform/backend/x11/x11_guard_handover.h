// The saver window takes the screen over from the guard that held it while the saver
// started (see backend/guard_link.h).
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// Called once the saver window has been mapped and before it grabs: makes sure the X
// server has mapped it, has the guard let go of the grabs, and takes them on `window` the
// moment they are free. Does nothing without a guard or after the first time.
void TakeScreenFromGuard(Display* display, ::Window window);

} // namespace backend::sdl
