// Pixels read from the X server: the screen as it is, or what a window shows.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

namespace backend::sdl {

// Copies the part of the root window at screen position (x, y) of the target's size
// into the target. Returns false when the server cannot give the image; the target
// may then hold part of it.
bool CaptureDesktop(Display* display, int x, int y, const Framebuffer& target);

// Copies width x height pixels of `drawable` at (x, y) (no more than the target holds)
// into the target's top-left corner, in one request. False when the server cannot give
// them (a window that is not viewable, say).
bool ReadPixels(Display* display, Drawable drawable, int x, int y, int width, int height,
                const Framebuffer& target);

// The same for the part of a viewable window at (x, y) of its own coordinates.
bool CaptureWindow(Display* display, ::Window source, int x, int y, const Framebuffer& target);

} // namespace backend::sdl
