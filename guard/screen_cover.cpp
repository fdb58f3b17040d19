#include "guard/screen_cover.h"

#include <X11/XKBlib.h>

#include <algorithm>
#include <cstdio>
#include <time.h>
#include <unistd.h>

namespace guard {
namespace {

// Errors on requests about other clients' windows (one that went away meanwhile) are no
// concern of the guard's.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The display is gone: nothing is left to cover.
int DisplayLost(Display*) {
    std::fprintf(stderr, "zandorine: the connection to the display was lost\n");
    _exit(1);
}

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

} // namespace

ScreenCover::~ScreenCover() {
    if (display_) XCloseDisplay(display_);
}

bool ScreenCover::Open(std::string& why) {
    XSetErrorHandler(IgnoreError);
    // The guard reads no keys (it only keeps them from everyone else): without the
    // keyboard extension's set-up the connection is two round trips shorter.
    XkbIgnoreExtension(True);
    display_ = XOpenDisplay(nullptr);
    // (No cursor of its own: making one would have Xlib load the cursor-theme library.)
    if (!display_) {
        why = "cannot open the display to lock it";
        return false;
    }
    XSetIOErrorHandler(DisplayLost);
    return true;
}

int ScreenCover::Fd() const {
    return display_ && Covered() ? ConnectionNumber(display_) : -1;
}

void ScreenCover::Cover(bool black, int tryMs) {
    if (windows_.empty()) {
        const int screens = ScreenCount(display_);
        const int first = DefaultScreen(display_);
        for (int i = 0; i < screens; ++i) {
            const int screen = (first + i) % screens;
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            attributes.background_pixel = BlackPixel(display_, screen);
            const unsigned long mask = CWOverrideRedirect | (black ? CWBackPixel : 0);
            const ::Window window =
                XCreateWindow(display_, RootWindow(display_, screen), 0, 0,
                              DisplayWidth(display_, screen), DisplayHeight(display_, screen), 0,
                              CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
            if (!black) XSetWindowBackgroundPixmap(display_, window, None);
            XMapRaised(display_, window);
            // Other clients' windows that come up or move are covered again.
            XSelectInput(display_, RootWindow(display_, screen), SubstructureNotifyMask);
            windows_.push_back(window);
        }
    } else {
        // Mapped again as well: a saver takes the grabs over by hiding the window that
        // holds them, and may end before the guard has let go of its cover.
        for (::Window window : windows_) {
            if (black) {
                XSetWindowBackground(display_, window,
                                     BlackPixel(display_, DefaultScreen(display_)));
                XClearWindow(display_, window);
            }
            XMapRaised(display_, window);
        }
        XFlush(display_);
    }
    // Asked for again even where the guard believes it holds them: a saver may have taken
    // them over. Tried back to back (each try is a round trip): the moment the server lets
    // go of an ended saver's grabs, the guard's next request is already on its way.
    keyboard_ = pointer_ = false;
    const long until = NowMs() + tryMs;
    for (;;) {
        TryGrabs();
        if (GrabsHeld() || NowMs() >= until) break;
    }
    XFlush(display_);
}

void ScreenCover::TryGrabs() {
    if (windows_.empty()) return;
    const ::Window window = windows_.front();
    if (!keyboard_)
        keyboard_ = XGrabKeyboard(display_, window, False, GrabModeAsync, GrabModeAsync,
                                  CurrentTime) == GrabSuccess;
    if (!pointer_)
        pointer_ = XGrabPointer(display_, window, False, 0, GrabModeAsync, GrabModeAsync, window,
                                None, CurrentTime) == GrabSuccess;
}

void ScreenCover::RaiseCover() {
    for (::Window window : windows_)
        XRaiseWindow(display_, window);
    XFlush(display_);
}

void ScreenCover::HandleEvents() {
    bool raise = false;
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        ::Window changed = 0;
        if (event.type == MapNotify) changed = event.xmap.window;
        if (event.type == ConfigureNotify) changed = event.xconfigure.window;
        if (event.type == CirculateNotify) changed = event.xcirculate.window;
        if (changed && std::find(windows_.begin(), windows_.end(), changed) == windows_.end())
            raise = true;
    }
    if (raise && !windows_.empty()) RaiseCover();
}

void ScreenCover::LetGoOfGrabs() {
    if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
    if (pointer_) XUngrabPointer(display_, CurrentTime);
    keyboard_ = pointer_ = false;
    XFlush(display_);
}

void ScreenCover::Release() {
    LetGoOfGrabs();
    for (int screen = 0; screen < ScreenCount(display_); ++screen)
        XSelectInput(display_, RootWindow(display_, screen), NoEventMask);
    for (::Window window : windows_)
        XDestroyWindow(display_, window);
    windows_.clear();
    XSync(display_, True);
}

} // namespace guard
