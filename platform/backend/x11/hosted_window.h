// The window that a screen-saver host gives the program to draw into (another client's
// window, or the root), or a try-out window of our own: what the backend needs of it.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

#include <string>

namespace backend::sdl {

struct HostedWindow {
    ::Window xwindow = 0;
    bool foreign = false; // made by another client: never mapped, moved, titled or destroyed
    bool tryOut = false;  // an ordinary window of our own, made by the backend
    int width = 0, height = 0;
    Visual* visual = nullptr;
    int depth = 0;
};

// Finds the target (a foreign window or the root window) and asks for its size changes,
// exposures and destruction; a try-out target is only marked, the backend makes it. On
// failure the result has no window and `error` says why.
HostedWindow OpenHostedWindow(Display* display, const DisplayTarget& target, std::string& error);

// Whether an X event says that the foreign window was destroyed.
bool ForeignWindowDestroyed(::Window xwindow, const XEvent& event);

} // namespace backend::sdl
