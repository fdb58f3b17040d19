// The window that a screen-saver host gives the program to draw into, or a try-out window
// of our own: what SDL knows of it, and the few Xlib requests that drawing into another
// client's window needs.
#pragma once

#include "backend/backend.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <string>

namespace backend::sdl {

struct HostedWindow {
    SDL_Window* window = nullptr;
    ::Window xwindow = 0; // 0 for the try-out window
    bool foreign = false; // made by another client: never mapped, moved, titled or destroyed
};

// Opens the target (a foreign window, the root window, or a new try-out window of
// `tryOutWidth` by `tryOutHeight`) after SDL's video is up. On failure the window is
// null and `error` says why.
HostedWindow OpenHostedWindow(const DisplayTarget& target, int tryOutWidth, int tryOutHeight,
                              std::string& error);

// Whether an X event that SDL passed on says that the foreign window was destroyed.
bool ForeignWindowDestroyed(::Window xwindow, const SDL_Event& event);

} // namespace backend::sdl
