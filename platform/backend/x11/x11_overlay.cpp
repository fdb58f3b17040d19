#include "backend/x11/x11_overlay.h"

#include "backend/x11/x11_error_trap.h"

#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>

namespace backend::sdl {

namespace {

bool HasOverlay(Display* display) {
    int event = 0, error = 0, major = 0, minor = 4; // in: the version we know
    if (!XCompositeQueryExtension(display, &event, &error)) return false;
    if (!XCompositeQueryVersion(display, &major, &minor)) return false;
    return major > 0 || minor >= 3; // the overlay came with version 0.3
}

// Input shapes came with version 1.1 of the shape extension.
bool HasInputShapes(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XShapeQueryExtension(display, &event, &error) &&
           XShapeQueryVersion(display, &major, &minor) && (major > 1 || minor >= 1);
}

} // namespace

X11Overlay::X11Overlay(Display* display, int screen)
    : display_(display), root_(RootWindow(display, screen)) {
    if (!HasOverlay(display_)) return;
    shapes_ = HasInputShapes(display_);
    take();
}

X11Overlay::~X11Overlay() {
    release();
}

void X11Overlay::take() {
    X11ErrorTrap trap(display_);
    window_ = XCompositeGetOverlayWindow(display_, root_);
    if (!window_) return;
    XSelectInput(display_, window_, StructureNotifyMask | SubstructureNotifyMask);
    if (shapes_) {
        int count = 0, ordering = 0;
        XRectangle* input = XShapeGetRectangles(display_, window_, ShapeInput, &count, &ordering);
        if (input) XFree(input);
        inputWasEmpty_ = count == 0;
        if (inputWasEmpty_) XShapeCombineMask(display_, window_, ShapeInput, 0, 0, 0, ShapeSet);
    }
    XMapRaised(display_, window_);
    if (trap.failed()) window_ = 0;
}

void X11Overlay::release() {
    if (!window_) return;
    X11ErrorTrap trap(display_); // another client may have destroyed it
    if (inputWasEmpty_)
        XShapeCombineRectangles(display_, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet,
                                Unsorted);
    XSelectInput(display_, window_, 0);
    XCompositeReleaseOverlayWindow(display_, root_);
    window_ = 0;
    trap.failed();
}

bool X11Overlay::renew() {
    if (!window_) return false;
    XWindowAttributes attributes;
    X11ErrorTrap trap(display_);
    const bool alive = XGetWindowAttributes(display_, window_, &attributes) != 0;
    if (!trap.failed() && alive) return false;
    const ::Window before = window_;
    // The reference the server counted for us went with the window.
    take();
    return window_ != before;
}

void X11Overlay::keepShown(const XEvent& event) {
    if (!window_) return;
    if (event.type == UnmapNotify && event.xunmap.window == window_) {
        XMapRaised(display_, window_);
    } else if (event.type == ConfigureNotify && event.xconfigure.window == window_ &&
               event.xconfigure.event == window_) {
        // The overlay is not one of the root's children, but it stands just above the one
        // it was put above: on top, that is the topmost child. Raising a window that is on
        // top already still reports a configure, so only a lowered overlay is raised, and
        // the two never answer each other for ever.
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, root_, &root, &parent, &children, &count)) return;
        const ::Window topmost = count ? children[count - 1] : 0;
        if (children) XFree(children);
        if (event.xconfigure.above != topmost) XRaiseWindow(display_, window_);
    }
}

} // namespace backend::sdl
