#include "backend/x11/hosted_window.h"

#include "backend/x11/x11_error_trap.h"

#include <cstdio>

namespace backend::sdl {

HostedWindow OpenHostedWindow(Display* display, const DisplayTarget& target, std::string& error) {
    HostedWindow hosted;
    if (target.kind == DisplayTarget::Kind::TryOutWindow) {
        hosted.tryOut = true;
        return hosted;
    }
    const ::Window xwindow = target.kind == DisplayTarget::Kind::RootWindow
                                 ? DefaultRootWindow(display)
                                 : ::Window(target.windowId);
    XWindowAttributes attributes;
    bool exists;
    {
        X11ErrorTrap trap(display);
        exists = XGetWindowAttributes(display, xwindow, &attributes) != 0 && !trap.failed();
    }
    if (!exists) {
        char text[64];
        std::snprintf(text, sizeof text, "there is no window 0x%lx", xwindow);
        error = text;
        return hosted;
    }
    // Its size changes, exposures and destruction, keeping whatever this connection asked
    // for already. Input is not asked for: the program takes none, and the host may hold
    // the button events, which only one client may select.
    {
        X11ErrorTrap trap(display);
        XSelectInput(display, xwindow,
                     attributes.your_event_mask | StructureNotifyMask | ExposureMask);
        trap.failed();
    }
    hosted.xwindow = xwindow;
    hosted.foreign = true;
    hosted.width = attributes.width;
    hosted.height = attributes.height;
    hosted.visual = attributes.visual;
    hosted.depth = attributes.depth;
    return hosted;
}

bool ForeignWindowDestroyed(::Window xwindow, const XEvent& event) {
    return event.type == DestroyNotify && event.xdestroywindow.window == xwindow;
}

} // namespace backend::sdl
