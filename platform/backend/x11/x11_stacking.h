// The stacking order of a few windows of ours among the other children of their parent.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace backend::sdl {

// The child of `parent` that holds `window`: the window itself, or the frame a window
// manager put around it.
::Window ChildOf(Display* display, ::Window parent, ::Window window);

// Raises `ours` (children of `parent`, bottom to top) when they are not the topmost
// windows that show, in that order. True when it had to.
bool KeepOnTop(Display* display, ::Window parent, const std::vector<::Window>& ours);

// Makes a window of ours what it must be: a child of `parent` that bypasses the window
// manager and is mapped and raised, at (x, y) and of the size given where width > 0. A
// change is asked for only where the window differs. False when the window is gone.
bool PutBack(Display* display, ::Window window, ::Window parent, int x, int y, int width,
             int height);

} // namespace backend::sdl
