/*
 * Covers each X screen except the saver's with a black window and keeps it there. The constructor
 * makes one Cover per screen, placed inside that screen's overlay window or, failing that,
 * directly under its root. After that, handle repairs a cover as events report a change, and check
 * looks at the covers without waiting for an event. Both mend through restore, which falls back to
 * make when the window cannot be put back. The display is used but not closed here.
 */
#include "backend/x11/x11_other_screens.h"

#include "backend/x11/x11_error_trap.h"
#include "backend/x11/x11_stacking.h"

namespace backend::sdl {

::Window X11OtherScreens::Cover::parent() const {
    // 0 means there is no overlay window; callers then take the screen's root as the parent.
    return overlay && overlay->window() ? overlay->window() : 0;
}

X11OtherScreens::X11OtherScreens(Display* display, int saverScreen) : display_(display) {
    for (int screen = 0; screen < ScreenCount(display_); ++screen) {
        if (screen == saverScreen) continue;
        Cover& cover = covers_.emplace_back();
        cover.screen = screen;
        cover.overlay = std::make_unique<X11Overlay>(display_, screen);
        cover.width = DisplayWidth(display_, screen);
        cover.height = DisplayHeight(display_, screen);
        // Without an overlay the cover stands among the root's children and is raised
        // again whenever another window goes above it.
        if (!cover.parent())
            XSelectInput(display_, RootWindow(display_, screen), SubstructureNotifyMask);
        make(cover);
    }
    XFlush(display_);
}

X11OtherScreens::~X11OtherScreens() {
    // A cover may already have been destroyed by another client, and the X error for it must not
    // end the program.
    X11ErrorTrap trap(display_);
    for (Cover& cover : covers_) {
        if (!cover.parent()) XSelectInput(display_, RootWindow(display_, cover.screen), 0);
        if (cover.window) XDestroyWindow(display_, cover.window);
    }
    covers_.clear(); // lets the overlays go
    trap.failed();
}

void X11OtherScreens::make(Cover& cover) {
    const ::Window parent = cover.parent() ? cover.parent() : RootWindow(display_, cover.screen);
    XSetWindowAttributes attributes{};
    // Keeps the window manager from placing, framing or restacking the cover.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, cover.screen);
    // Has the server report the cover's own unmapping, moving, reparenting and destruction, which
    // handle acts on.
    attributes.event_mask = StructureNotifyMask;
    cover.window = XCreateWindow(
        display_, parent, 0, 0, unsigned(cover.width), unsigned(cover.height), 0, CopyFromParent,
        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display_, cover.window);
}

void X11OtherScreens::restore(Cover& cover) {
    const ::Window parent = cover.parent() ? cover.parent() : RootWindow(display_, cover.screen);
    if (!PutBack(display_, cover.window, parent, 0, 0, cover.width, cover.height)) make(cover);
}

void X11OtherScreens::handle(const XEvent& event) {
    for (Cover& cover : covers_) {
        // Worked out anew for each event, since the overlay's window can change when it is
        // renewed.
        const ::Window parent =
            cover.parent() ? cover.parent() : RootWindow(display_, cover.screen);
        if (cover.overlay) cover.overlay->keepShown(event);
        switch (event.type) {
        case DestroyNotify:
            if (event.xdestroywindow.window == cover.window) {
                // The overlay is renewed first because make asks it for the parent of the new
                // window.
                if (cover.overlay) cover.overlay->renew();
                make(cover);
            }
            break;
        case UnmapNotify:
            if (event.xunmap.window == cover.window) restore(cover);
            break;
        case ReparentNotify:
            if (event.xreparent.window == cover.window && event.xreparent.parent != parent)
                restore(cover);
            break;
        case ConfigureNotify:
            // A cover that has left 0,0 or lost its full size is put back. Otherwise a change
            // among the parent's children may have set another window above it, so it is only
            // raised.
            if (event.xconfigure.window == cover.window &&
                (event.xconfigure.x != 0 || event.xconfigure.y != 0 ||
                 event.xconfigure.width != cover.width || event.xconfigure.height != cover.height))
                restore(cover);
            else if (event.xconfigure.event == parent)
                KeepOnTop(display_, parent, {cover.window});
            break;
        case MapNotify:
            // A newly mapped sibling can appear above the cover.
            if (event.xmap.event == parent) KeepOnTop(display_, parent, {cover.window});
            break;
        case CirculateNotify:
            if (event.xcirculate.event == parent) KeepOnTop(display_, parent, {cover.window});
            break;
        default:
            break;
        }
    }
}

void X11OtherScreens::check() {
    for (Cover& cover : covers_) {
        if (cover.overlay) cover.overlay->renew();
        // The trap is made afresh for each cover, so an error on one screen is not taken for a
        // failure on the next.
        XWindowAttributes attributes;
        X11ErrorTrap trap(display_);
        const bool alive = XGetWindowAttributes(display_, cover.window, &attributes) != 0;
        if (trap.failed() || !alive) {
            make(cover);
            continue;
        }
        // A change of override_redirect sends no event, so it can be noticed only by asking.
        // IsViewable also needs the ancestors mapped, so a cover that is mapped inside a hidden
        // parent is restored too.
        if (!attributes.override_redirect || attributes.map_state != IsViewable) restore(cover);
    }
}

} // namespace backend::sdl
