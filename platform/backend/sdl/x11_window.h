// Small Xlib requests on SDL's windows that SDL itself does not make.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// Asks the window manager, before the window maps, to show it full screen above
// every other window. Without a window manager this changes nothing, and the window
// covers the screen by its own position and size.
void RequestFullScreenState(Display* display, Window window);

// Gives the keyboard focus to a mapped window. When the window goes away the focus
// returns to the window under the pointer, so the keyboard never ends up focused on
// nothing (as it would on a desktop without a window manager).
void FocusWindow(Display* display, Window window);

} // namespace backend::sdl
