// The monitors an X screen is made of, as the server tells them: RandR's monitors (which
// `xrandr --setmonitor` can also make), else Xinerama's screens. A screen that is one
// monitor, or a server that tells neither, gives none.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

#include <vector>

namespace backend::sdl {

// The monitors of the default screen in root-window pixels, the primary one first; empty
// when the server has no such extension or names no monitor.
std::vector<PixelRect> QueryMonitors(Display* display);

} // namespace backend::sdl
