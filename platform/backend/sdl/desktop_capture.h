// The screen (or a window) as it is, read from the X server before we draw over it.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

namespace backend::sdl {

// Copies the part of the root window at screen position (x, y) of the target's size
// into the target. Returns false when the server cannot give the image; the target
// may then hold part of it.
bool CaptureDesktop(Display* display, int x, int y, const Framebuffer& target);

// The same for the part of a viewable window at (x, y) of its own coordinates.
bool CaptureWindow(Display* display, ::Window source, int x, int y, const Framebuffer& target);

} // namespace backend::sdl
