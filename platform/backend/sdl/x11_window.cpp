/*
 * Adds the full-screen state to a window's property list and moves the keyboard focus, both by
 * direct Xlib calls.
 */
#include "backend/sdl/x11_window.h"

#include "backend/sdl/x11_error_trap.h"

#include <X11/Xatom.h>

#include <vector>

namespace backend::sdl {

void RequestFullScreenState(Display* display, Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Keep the states that SDL set (above, skip taskbar) and add full screen.
    std::vector<Atom> states;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &remaining, &data) == Success &&
        data) {
        // A missing property leaves the type None and the list empty, so full screen becomes the
        // only state.
        if (type == XA_ATOM && format == 32) {
            // Xlib hands out format 32 items as longs, even where those have 64 bits, which is why
            // they can be read as Atom.
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    for (Atom existing : states)
        if (existing == fullScreen) return;
    states.push_back(fullScreen);
    // Replacing drops whatever is not in the list, hence the reading first.
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
}

void FocusWindow(Display* display, Window window) {
    // Focusing an unviewable window raises BadMatch. The trap's destructor syncs before restoring
    // the old handler, so the error arrives while it is still caught.
    X11ErrorTrap trap(display); // the window may not be viewable after all
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
}

} // namespace backend::sdl
