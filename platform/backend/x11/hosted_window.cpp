#include "backend/x11/hosted_window.h"

#include "backend/x11/x11_error_trap.h"

#include <SDL_syswm.h>

#include <cstdio>

namespace backend::sdl {

namespace {

// Checks on a connection of our own that the window exists before SDL is handed it: SDL
// would read the attributes of a missing window as zeros and go on.
bool ForeignWindowExists(::Window xwindow, std::string& error) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the display";
        return false;
    }
    XWindowAttributes attributes;
    bool exists;
    {
        X11ErrorTrap trap(display);
        exists = XGetWindowAttributes(display, xwindow, &attributes) != 0 && !trap.failed();
    }
    XCloseDisplay(display);
    if (!exists) {
        char text[64];
        std::snprintf(text, sizeof text, "there is no window 0x%lx", xwindow);
        error = text;
    }
    return exists;
}

// Asks, on SDL's connection, for the foreign window's size changes, exposures and
// destruction, keeping whatever SDL already asked for. Input is not asked for: the
// program takes none, and the host may hold the button events, which only one client
// may select.
void WatchForeignWindow(SDL_Window* window, ::Window xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    long mask = 0;
    if (XGetWindowAttributes(display, xwindow, &attributes)) mask = attributes.your_event_mask;
    XSelectInput(display, xwindow, mask | StructureNotifyMask | ExposureMask);
}

} // namespace

HostedWindow OpenHostedWindow(const DisplayTarget& target, int tryOutWidth, int tryOutHeight,
                              std::string& error) {
    HostedWindow hosted;
    if (target.kind == DisplayTarget::Kind::TryOutWindow) {
        hosted.window =
            SDL_CreateWindow("Zandorine", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             tryOutWidth, tryOutHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!hosted.window) error = SDL_GetError();
        return hosted;
    }
    ::Window xwindow = target.windowId;
    if (target.kind == DisplayTarget::Kind::RootWindow) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            error = "cannot open the display";
            return hosted;
        }
        xwindow = DefaultRootWindow(display);
        XCloseDisplay(display);
    } else if (!ForeignWindowExists(xwindow, error)) {
        return hosted;
    }
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(xwindow));
    if (!window) {
        error = SDL_GetError();
        return hosted;
    }
    WatchForeignWindow(window, xwindow);
    // The destruction of the window reaches us only as a raw X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    hosted.window = window;
    hosted.xwindow = xwindow;
    hosted.foreign = true;
    return hosted;
}

bool ForeignWindowDestroyed(::Window xwindow, const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == xwindow;
}

} // namespace backend::sdl
