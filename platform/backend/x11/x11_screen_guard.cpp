#include "backend/x11/x11_screen_guard.h"

#include "backend/x11/x11_error_trap.h"
#include "backend/x11/x11_grab_keeper.h"
#include "backend/x11/x11_periodic_check.h"
#include "backend/x11/x11_stacking.h"

#include "backend/common/monotonic_clock.h"

#include <algorithm>
#include <cstdio>

namespace backend::sdl {

namespace {

// How often a grab that another client holds is tried again: the guard that covers the
// screen before the saver comes hands its grabs over within a few milliseconds.
constexpr uint32_t kRetryMs = 20;
// How often, at the longest, the grabs are taken again and the saver's window looked at,
// whatever the events said.
constexpr uint32_t kCheckMs = 1000;
// A check this close to due is made at once: the program is awake anyway (its timer
// ticks far more often), and a wakeup of its own for the check is saved.
constexpr uint32_t kCheckEarlyMs = 100;
// How long another client may keep a grab from the saver before the screen says that it
// is not locked.
constexpr uint32_t kRefusalShownMs = 200;

constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

bool HeldByAnother(int status) {
    return status == AlreadyGrabbed || status == GrabFrozen;
}

bool Due(uint32_t nowMs, uint32_t atMs) {
    return static_cast<int32_t>(nowMs - atMs) >= 0;
}

bool FocusModeOfAGrab(const XEvent& event) {
    return event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab;
}

} // namespace

X11ScreenGuard::X11ScreenGuard(Display* display, ::Window saver)
    : display_(display), root_(DefaultRootWindow(display)), saver_(saver), parent_(root_),
      focusWindow_(saver) {
    // Other clients' windows appear, move and change stacking as children of the root;
    // the root's own size changes with the screen's.
    XWindowAttributes root;
    if (XGetWindowAttributes(display_, root_, &root)) {
        rootMaskBefore_ = root.your_event_mask;
        rootWidth_ = root.width;
        rootHeight_ = root.height;
    }
    overlay_ = std::make_unique<X11Overlay>(display_, DefaultScreen(display_));
    if (overlay_->window()) parent_ = overlay_->window();
    watchRoot();
    otherScreens_ = std::make_unique<X11OtherScreens>(display_, DefaultScreen(display_));
    KeepGrabs(display_);
    placeInParent(saver_);
    XFlush(display_);
}

X11ScreenGuard::~X11ScreenGuard() {
    ReleaseKeptGrabs(display_);
    {
        X11ErrorTrap trap(display_); // another client may have destroyed any of them
        if (grabWindow_) XDestroyWindow(display_, grabWindow_);
        // Out of the overlay before it goes: the windows that outlive the guard (a pop-up
        // of a saver that was only hidden) show on the root as before.
        if (parent_ != root_) {
            std::vector<::Window> ours = placed_;
            if (saver_) ours.push_back(saver_);
            for (::Window window : ours) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display_, window, &attributes))
                    XReparentWindow(display_, window, root_, attributes.x, attributes.y);
            }
        }
        trap.failed();
    }
    otherScreens_.reset();
    overlay_.reset();
    XSelectInput(display_, root_, rootMaskBefore_);
    XFlush(display_);
}

void X11ScreenGuard::watchRoot() {
    // In the overlay, other clients' windows cannot go above ours: only the root's size
    // matters then.
    const long wanted =
        parent_ == root_ ? SubstructureNotifyMask | StructureNotifyMask : StructureNotifyMask;
    XSelectInput(display_, root_, rootMaskBefore_ | wanted);
}

void X11ScreenGuard::placeInParent(::Window window) {
    if (parent_ == root_ || !window) return;
    X11ErrorTrap trap(display_);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes))
        XReparentWindow(display_, window, parent_, attributes.x, attributes.y);
    trap.failed();
}

void X11ScreenGuard::makeGrabWindow() {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Its destruction, hiding or reparenting by another client is heard of: the keyboard
    // grab goes with it, and Xlib reports a grab on a window that is gone as a success.
    attributes.event_mask = FocusChangeMask | StructureNotifyMask;
    // Outside the saver's area, so it is never under the pointer.
    grabWindow_ = XCreateWindow(display_, saver_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                CWOverrideRedirect | CWEventMask, &attributes);
    XMapWindow(display_, grabWindow_);
}

// The window that holds the keyboard grab is made anew (the old one, where another client
// left it, goes), and the grabs are taken again on it.
void X11ScreenGuard::renewGrabWindow() {
    if (!held_ || !saver_) return;
    if (grabWindow_) {
        X11ErrorTrap trap(display_);
        XDestroyWindow(display_, grabWindow_);
        trap.failed();
    }
    makeGrabWindow();
    grabsLost();
    takeGrabs(MonotonicMs());
}

void X11ScreenGuard::hold(uint32_t nowMs) {
    held_ = true;
    nowMs_ = nowMs;
    if (!grabWindow_) makeGrabWindow();
    takeGrabs(nowMs);
    XSetInputFocus(display_, saver_, RevertToParent, CurrentTime);
    nextCheckMs_ = nowMs + kCheckMs;
    XFlush(display_);
}

void X11ScreenGuard::adoptSaver(::Window saver) {
    saver_ = saver;
    focusWindow_ = saver;
    grabWindow_ = 0; // it went with the old window
    held_ = false;
    grabsLost();
    if (overlay_ && overlay_->renew()) {
        parent_ = overlay_->window();
        placed_.clear();
        for (::Window popup : popups_)
            placeInParent(popup);
        placed_ = popups_;
    }
    placeInParent(saver_);
    XFlush(display_);
}

void X11ScreenGuard::setPopups(std::vector<::Window> popups) {
    popups_ = std::move(popups);
    std::vector<::Window> placed;
    for (::Window popup : popups_) {
        if (std::find(placed_.begin(), placed_.end(), popup) == placed_.end()) placeInParent(popup);
        placed.push_back(popup);
    }
    placed_ = std::move(placed);
    if (!ours(focusWindow_)) focusWindow_ = saver_;
}

void X11ScreenGuard::setFocusWindow(::Window window) {
    focusWindow_ = ours(window) ? window : saver_;
}

bool X11ScreenGuard::ours(::Window window) const {
    return window &&
           (window == saver_ || std::find(popups_.begin(), popups_.end(), window) != popups_.end());
}

void X11ScreenGuard::grabsLost() {
    keyboard_ = pointer_ = false;
}

void X11ScreenGuard::takeGrabs(uint32_t nowMs) {
    if (!held_ || !saver_) return;
    int keyboard = -1, pointer = -1;
    if (!keyboard_)
        keyboard = XGrabKeyboard(display_, keyboardGrabWindow(), True, GrabModeAsync, GrabModeAsync,
                                 CurrentTime);
    // Not confined to the saver: an attack that moves the window would move the pointer
    // with it. A pointer that goes to another screen is brought back instead.
    if (!pointer_)
        pointer = XGrabPointer(display_, saver_, True, kPointerEvents, GrabModeAsync, GrabModeAsync,
                               None, None, CurrentTime);
    noteGrabs(keyboard, pointer, nowMs);
}

::Window X11ScreenGuard::keyboardGrabWindow() const {
    return grabWindow_ ? grabWindow_ : saver_;
}

void X11ScreenGuard::noteGrabs(int keyboard, int pointer, uint32_t nowMs) {
    bool another = false;
    if (keyboard >= 0) {
        keyboard_ = keyboard == GrabSuccess;
        another = another || HeldByAnother(keyboard);
    }
    if (pointer >= 0) {
        pointer_ = pointer == GrabSuccess;
        another = another || HeldByAnother(pointer);
    }
    nextTryMs_ = nowMs + kRetryMs;
    if (keyboard_ && pointer_) {
        refused_ = false;
        notLocked_.clear();
        return;
    }
    if (another && !refused_) {
        refused_ = true;
        refusedSinceMs_ = nowMs;
    }
}

uint32_t X11ScreenGuard::maintain(uint32_t nowMs) {
    nowMs_ = nowMs;
    if (!held_) return UINT32_MAX;
    if (!(keyboard_ && pointer_) && Due(nowMs, nextTryMs_)) takeGrabs(nowMs);
    if (Due(nowMs, nextCheckMs_ - kCheckEarlyMs)) {
        nextCheckMs_ = nowMs + kCheckMs;
        checkSaver(nowMs);
        if (otherScreens_) otherScreens_->check();
    }
    if (refused_ && !(keyboard_ && pointer_) && Due(nowMs, refusedSinceMs_ + kRefusalShownMs)) {
        const char* what = !keyboard_ && !pointer_ ? "the keyboard and the pointer"
                           : !keyboard_            ? "the keyboard"
                                                   : "the pointer";
        notLocked_ =
            std::string("The screen is not locked yet: another program holds ") + what + ".";
        // Said once: the saver runs on, and takes the grab the moment the other lets go.
        if (!warned_) {
            warned_ = true;
            std::fprintf(stderr,
                         "zandorine: the screen is not locked yet: another program holds %s; "
                         "trying again until it lets go\n",
                         what);
        }
    }
    if (keyboard_ && pointer_) return nextCheckMs_;
    // Until the refusal shows, and then as long as it lasts.
    const uint32_t next = !refused_ || !notLocked_.empty()
                              ? nextTryMs_
                              : std::min(nextTryMs_, refusedSinceMs_ + kRefusalShownMs);
    return Due(next, nextCheckMs_) ? nextCheckMs_ : next;
}

// What another client changes without an event to tell (the override-redirect flag), and
// grabs that the server may have ended without telling (an XKB ungrab key): the window is
// looked at and both grabs are taken again, in one round trip.
void X11ScreenGuard::checkSaver(uint32_t nowMs) {
    if (!saver_) return;
    const PeriodicAnswers answers =
        AskPeriodicQuestions(display_, saver_, keyboardGrabWindow(), kPointerEvents);
    noteGrabs(answers.keyboard, answers.pointer, nowMs);
    if (!answers.alive) return; // its destruction is reported by an event
    if (!answers.overrideRedirect || !answers.viewable || answers.parent != parent_ ||
        answers.x != 0 || answers.y != 0 || answers.width != rootWidth_ ||
        answers.height != rootHeight_)
        putBack(saver_);
}

void X11ScreenGuard::putBack(::Window window) {
    if (window != saver_) {
        // A pop-up keeps its place on the screen.
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display_, window, parent_, 0, 0, &x, &y, &child);
        PutBack(display_, window, parent_, x, y, 0, 0);
        keepOnTop();
        return;
    }
    if (!PutBack(display_, saver_, parent_, 0, 0, rootWidth_, rootHeight_)) return;
    // An unmapped grab window loses its grabs.
    grabsLost();
    takeGrabs(MonotonicMs());
    keepOnTop();
    keepFocus();
}

X11ScreenGuard::News X11ScreenGuard::handle(const XEvent& event) {
    // Only the server's own word counts: another client may send any of these (a root
    // that says the screen is 100 x 100 would have the saver shrink its window to that).
    if (event.xany.send_event) return News::Nothing;
    if (overlay_) overlay_->keepShown(event);
    if (otherScreens_) otherScreens_->handle(event);
    switch (event.type) {
    case ConfigureNotify: {
        const XConfigureEvent& e = event.xconfigure;
        if (e.window == root_) {
            if (e.width == rootWidth_ && e.height == rootHeight_) return News::Nothing;
            rootWidth_ = e.width;
            rootHeight_ = e.height;
            return News::ScreenResized;
        }
        if (e.window == saver_ && e.event == saver_) {
            if (e.x != 0 || e.y != 0 || e.width != rootWidth_ || e.height != rootHeight_ ||
                e.border_width != 0)
                putBack(saver_);
        } else if (e.event == parent_) {
            keepOnTop();
        }
        return News::Nothing;
    }
    case MapNotify:
        if (event.xmap.event == parent_) keepOnTop();
        return News::Nothing;
    case CirculateNotify:
        if (event.xcirculate.event == parent_) keepOnTop();
        return News::Nothing;
    case ReparentNotify: {
        // Reported to the window and to its old and new parents (ours is the overlay, or
        // the root): either report will do.
        const XReparentEvent& e = event.xreparent;
        if (grabWindow_ && e.window == grabWindow_) {
            if (e.parent != saver_) renewGrabWindow();
            return News::Nothing;
        }
        if (ours(e.window)) {
            if (e.parent != parent_) putBack(e.window);
        } else if (e.event == parent_) {
            keepOnTop();
        }
        return News::Nothing;
    }
    case UnmapNotify:
        // Only the saver's own hiding ends the guard first, and pop-ups leave the list
        // before they are hidden: anyone else's unmapping of our windows is undone.
        if (grabWindow_ && event.xunmap.window == grabWindow_)
            renewGrabWindow();
        else if (ours(event.xunmap.window))
            putBack(event.xunmap.window);
        return News::Nothing;
    case DestroyNotify:
        if (grabWindow_ && event.xdestroywindow.window == grabWindow_) {
            grabWindow_ = 0;
            renewGrabWindow();
            return News::Nothing;
        }
        if (event.xdestroywindow.window == saver_ && event.xdestroywindow.event == saver_) {
            saver_ = 0;
            grabWindow_ = 0;
            grabsLost();
            return News::SaverDestroyed;
        }
        return News::Nothing;
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
        // The pointer went to another screen of the display (moved across its edge, or
        // warped there): it is brought back at once.
        if (!(event.type == MotionNotify ? event.xmotion.same_screen
                                         : event.xcrossing.same_screen) &&
            saver_)
            XWarpPointer(display_, None, saver_, 0, 0, 0, 0, rootWidth_ / 2, rootHeight_ / 2);
        return News::Nothing;
    case FocusIn:
    case FocusOut:
        if (!ours(event.xfocus.window) && event.xfocus.window != grabWindow_) return News::Nothing;
        // A grab began or ended: if it was another's, or the server ended ours, the
        // grabs are taken again (ours again already, that changes nothing).
        if (FocusModeOfAGrab(event)) {
            grabsLost();
            takeGrabs(MonotonicMs());
            return News::Nothing;
        }
        // Focus moving to a window of ours is no loss.
        if (event.type == FocusIn || event.xfocus.detail == NotifyInferior ||
            event.xfocus.detail == NotifyPointer)
            return News::Nothing;
        keepFocus();
        return News::Nothing;
    default:
        return News::Nothing;
    }
}

void X11ScreenGuard::keepFocus() {
    if (!saver_) return;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (ours(focus)) return;
    X11ErrorTrap trap(display_); // the focus window may not be viewable yet
    XSetInputFocus(display_, focusWindow_, RevertToParent, CurrentTime);
    trap.failed();
}

void X11ScreenGuard::keepOnTop() {
    if (!saver_) return;
    std::vector<::Window> wanted{saver_};
    wanted.insert(wanted.end(), popups_.begin(), popups_.end());
    KeepOnTop(display_, parent_, wanted);
}

} // namespace backend::sdl
