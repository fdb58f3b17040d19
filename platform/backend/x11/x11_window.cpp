/*
 * Sets a window's override-redirect flag while it is unmapped, and gives a window the keyboard
 * focus under an error trap.
 */
#include "backend/x11/x11_window.h"

#include "backend/x11/x11_error_trap.h"

namespace backend::sdl {

void SetBypassWindowManager(Display* display, Window window, bool bypass) {
    XWindowAttributes now;
    // The query must come first: when it fails, `now` is not filled in.
    if (!XGetWindowAttributes(display, window, &now) || now.map_state != IsUnmapped) return;
    if (static_cast<bool>(now.override_redirect) == bypass) return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = bypass ? True : False;
    // The mask names one attribute, so the zeroed others are ignored.
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
}

void FocusWindow(Display* display, Window window) {
    X11ErrorTrap trap(display); // the window may not be viewable after all
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
}

} // namespace backend::sdl
