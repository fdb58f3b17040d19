// Whether Xlib holds requests that it has not sent yet: the wait flushes only then, so a
// tick whose drawing was flushed already makes no second flush.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

bool RequestsUnsent(Display* display);

} // namespace backend::sdl
