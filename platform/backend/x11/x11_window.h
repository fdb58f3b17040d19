// Small Xlib requests on SDL's windows that SDL itself does not make.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// Takes an unmapped window out of the window manager's hands, or gives it back: a
// window that bypasses the window manager is mapped, placed, sized and stacked exactly
// as the program asks, never decorated, moved to one monitor or put below a panel, and
// gets the keyboard focus only from the program. Changes nothing on a mapped window.
void SetBypassWindowManager(Display* display, Window window, bool bypass);

// Gives the keyboard focus to a mapped window. When the window goes away the focus
// returns to the window under the pointer, so the keyboard never ends up focused on
// nothing (as it would on a desktop without a window manager).
void FocusWindow(Display* display, Window window);

} // namespace backend::sdl
