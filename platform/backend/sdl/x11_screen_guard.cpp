#include "backend/sdl/x11_screen_guard.h"

#include "backend/sdl/x11_grab_keeper.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace backend::sdl {

namespace {

// How often a grab that another client holds is tried again.
constexpr uint32_t kRetryMs = 100;

constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

bool HeldByAnother(int status) {
    return status == AlreadyGrabbed || status == GrabFrozen;
}

} // namespace

X11ScreenGuard::X11ScreenGuard(Display* display, ::Window saver, uint32_t nowMs)
    : display_(display), root_(DefaultRootWindow(display)), saver_(saver), focusWindow_(saver) {
    // Other clients' windows appear, move and change stacking as children of the root;
    // the root's own size changes with the screen's.
    XWindowAttributes root;
    if (XGetWindowAttributes(display_, root_, &root)) {
        rootMaskBefore_ = root.your_event_mask;
        rootWidth_ = root.width;
        rootHeight_ = root.height;
    }
    watchRoot();
    sysWmBefore_ = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    KeepGrabs(display_);
    takeGrabs(nowMs);
    XSetInputFocus(display_, saver_, RevertToParent, CurrentTime);
    XFlush(display_);
}

X11ScreenGuard::~X11ScreenGuard() {
    ReleaseKeptGrabs(display_);
    XSelectInput(display_, root_, rootMaskBefore_);
    SDL_EventState(SDL_SYSWMEVENT, sysWmBefore_);
    XFlush(display_);
}

void X11ScreenGuard::watchRoot() {
    XSelectInput(display_, root_, rootMaskBefore_ | SubstructureNotifyMask | StructureNotifyMask);
}

void X11ScreenGuard::setPopups(std::vector<::Window> popups) {
    popups_ = std::move(popups);
    if (!ours(focusWindow_)) focusWindow_ = saver_;
}

void X11ScreenGuard::setFocusWindow(::Window window) {
    focusWindow_ = ours(window) ? window : saver_;
}

bool X11ScreenGuard::ours(::Window window) const {
    return window == saver_ || std::find(popups_.begin(), popups_.end(), window) != popups_.end();
}

void X11ScreenGuard::takeGrabs(uint32_t nowMs) {
    bool another = false;
    if (!keyboard_) {
        const int status =
            XGrabKeyboard(display_, saver_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        keyboard_ = status == GrabSuccess;
        another = another || HeldByAnother(status);
    }
    if (!pointer_) {
        const int status = XGrabPointer(display_, saver_, True, kPointerEvents, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        pointer_ = status == GrabSuccess;
        another = another || HeldByAnother(status);
    }
    nextTryMs_ = nowMs + kRetryMs;
    if (!another || warned_) return;
    // Said once: the saver runs on, and takes the grab the moment the other lets go.
    warned_ = true;
    const std::string what = !keyboard_ && !pointer_ ? "the keyboard and the pointer"
                             : !keyboard_            ? "the keyboard"
                                                     : "the pointer";
    std::fprintf(stderr, "zandorine: another program holds %s; trying again until it lets go\n",
                 what.c_str());
}

uint32_t X11ScreenGuard::maintain(uint32_t nowMs) {
    if (keyboard_ && pointer_) return UINT32_MAX;
    if (static_cast<int32_t>(nowMs - nextTryMs_) >= 0) takeGrabs(nowMs);
    return keyboard_ && pointer_ ? UINT32_MAX : nextTryMs_;
}

bool X11ScreenGuard::handle(const XEvent& event) {
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.window == root_) {
            if (event.xconfigure.width == rootWidth_ && event.xconfigure.height == rootHeight_)
                return false;
            rootWidth_ = event.xconfigure.width;
            rootHeight_ = event.xconfigure.height;
            return true;
        }
        if (event.xconfigure.event == root_) keepOnTop();
        return false;
    case MapNotify:
        if (event.xmap.event == root_) keepOnTop();
        return false;
    case CirculateNotify:
        if (event.xcirculate.event == root_) keepOnTop();
        return false;
    case ReparentNotify:
        if (event.xreparent.event == root_) keepOnTop();
        return false;
    case UnmapNotify:
        // Only the saver's own hiding ends the guard first; anyone else's unmapping of
        // our windows is undone. An unmapped grab window loses its grabs.
        if (event.xunmap.window == saver_) {
            keyboard_ = pointer_ = false;
            nextTryMs_ = SDL_GetTicks();
            XMapRaised(display_, saver_);
            keepOnTop();
        } else if (ours(event.xunmap.window)) {
            XMapRaised(display_, event.xunmap.window);
        }
        return false;
    case FocusOut:
        // Focus moving into or out of a grab, or to a window of ours, is no loss.
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab) return false;
        if (event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointer)
            return false;
        if (ours(event.xfocus.window)) keepFocus();
        return false;
    default:
        return false;
    }
}

void X11ScreenGuard::keepFocus() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (ours(focus)) return;
    XSetInputFocus(display_, focusWindow_, RevertToParent, CurrentTime);
    XFlush(display_);
}

// The child of the root that holds `window`: the window itself, or the frame a window
// manager put around it.
::Window X11ScreenGuard::topLevelOf(::Window window) const {
    for (;;) {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root_ || parent == 0) return window;
        window = parent;
    }
}

void X11ScreenGuard::keepOnTop() {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root_, &root, &parent, &children, &count)) return;
    std::vector<::Window> stack(children, children + count); // bottom to top
    if (children) XFree(children);

    std::vector<::Window> wanted; // ours, bottom to top
    wanted.push_back(topLevelOf(saver_));
    for (::Window popup : popups_)
        wanted.push_back(topLevelOf(popup));

    // Ours must be the topmost windows that show, in our order.
    const auto saverAt = std::find(stack.begin(), stack.end(), wanted.front());
    if (saverAt == stack.end()) return;
    bool inOrder = true;
    size_t next = 1;
    for (auto it = saverAt + 1; it != stack.end() && inOrder; ++it) {
        if (next < wanted.size() && *it == wanted[next]) {
            ++next;
            continue;
        }
        if (std::find(wanted.begin(), wanted.end(), *it) != wanted.end()) {
            inOrder = false; // ours, but out of order
            continue;
        }
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, *it, &attributes) &&
            attributes.map_state == IsViewable && attributes.c_class == InputOutput)
            inOrder = false; // another client's window shows above the saver
    }
    if (inOrder && next == wanted.size()) return;
    for (::Window window : wanted)
        XRaiseWindow(display_, window);
    XFlush(display_);
}

} // namespace backend::sdl
