#include "guard/screen_cover.h"

#include <X11/XKBlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <time.h>
#include <unistd.h>

namespace guard {
namespace {

// How long the guard keeps trying to reach a display whose connection it lost, before it
// takes the display for gone.
constexpr int kReconnectTries = 20;
constexpr long kReconnectGapNs = 100L * 1000 * 1000;

// Set when the connection breaks (another client killed it, or the server went): the
// guard then opens a new one instead of ending, since ending would end the lock.
bool connectionLost = false;

// Errors on requests about other clients' windows (one that went away meanwhile) are no
// concern of the guard's.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

int NoteLost(Display*) {
    connectionLost = true;
    return 0;
}

// Xlib ends the program when this returns unless a handler of its own is set: the guard
// returns, and opens the display again.
void StayAfterLoss(Display*, void*) {
    connectionLost = true;
}

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

Display* Connect() {
    Display* display = XOpenDisplay(nullptr);
    if (display) XSetIOErrorExitHandler(display, StayAfterLoss, nullptr);
    return display;
}

} // namespace

ScreenCover::~ScreenCover() {
    if (display_) XCloseDisplay(display_);
}

bool ScreenCover::Open(std::string& why) {
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(NoteLost);
    // The guard reads no keys (it only keeps them from everyone else): without the
    // keyboard extension's set-up the connection is two round trips shorter.
    XkbIgnoreExtension(True);
    display_ = Connect();
    // (No cursor of its own: making one would have Xlib load the cursor-theme library.)
    if (!display_) {
        why = "cannot open the display to lock it";
        return false;
    }
    return true;
}

int ScreenCover::Fd() const {
    return display_ ? ConnectionNumber(display_) : -1;
}

// The connection is gone, and with it every window and grab of the guard's: a new one is
// opened and, where the screen was covered, covers it again at once.
void ScreenCover::Reconnect() {
    const bool covered = Covered();
    std::fprintf(stderr, "zandorine: the guard's connection to the display was ended; opening "
                         "it again\n");
    for (int tries = 0; connectionLost; ++tries) {
        if (display_) XCloseDisplay(display_);
        display_ = nullptr;
        covers_.clear();
        keyboard_ = pointer_ = false;
        connectionLost = false;
        display_ = Connect();
        if (!display_) {
            if (tries + 1 >= kReconnectTries) {
                std::fprintf(stderr, "zandorine: the display cannot be reached any more\n");
                _exit(1);
            }
            connectionLost = true;
            const timespec gap{0, kReconnectGapNs};
            nanosleep(&gap, nullptr);
            continue;
        }
        if (covered) CoverOnce(0);
    }
}

void ScreenCover::MakeWindow(Piece& piece) {
    const ::Window root = RootWindow(display_, piece.screen);
    // The screen's size now: Xlib's own record of it is that of the connection's start.
    ::Window ignored = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(display_, root, &ignored, &x, &y, &width, &height, &border, &depth)) {
        piece.width = static_cast<int>(width);
        piece.height = static_cast<int>(height);
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, piece.screen);
    // Its own end is told to the guard wherever another client has put it.
    attributes.event_mask = StructureNotifyMask;
    const unsigned long mask = CWOverrideRedirect | CWEventMask | (black_ ? CWBackPixel : 0);
    piece.window = XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(piece.width),
                                 static_cast<unsigned>(piece.height), 0, CopyFromParent,
                                 InputOutput, CopyFromParent, mask, &attributes);
    if (!black_) XSetWindowBackgroundPixmap(display_, piece.window, None);
    XMapRaised(display_, piece.window);
}

void ScreenCover::Cover(bool black, int tryMs) {
    black_ = black;
    CoverOnce(tryMs);
    if (connectionLost) Reconnect();
}

void ScreenCover::CoverOnce(int tryMs) {
    if (covers_.empty()) {
        const int screens = ScreenCount(display_);
        const int first = DefaultScreen(display_);
        for (int i = 0; i < screens; ++i) {
            const int screen = (first + i) % screens;
            Piece piece{screen, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
            MakeWindow(piece);
            // Other clients' windows that come up or move are covered again, the cover's own
            // are put back, and a screen that changes its size is covered whole.
            XSelectInput(display_, RootWindow(display_, screen),
                         SubstructureNotifyMask | StructureNotifyMask);
            covers_.push_back(piece);
        }
    } else {
        // Mapped again as well: a saver takes the grabs over by hiding the window that
        // holds them, and may end before the guard has let go of its cover.
        for (Piece& piece : covers_) {
            if (black_) {
                XSetWindowBackground(display_, piece.window, BlackPixel(display_, piece.screen));
                XClearWindow(display_, piece.window);
            }
            XMapRaised(display_, piece.window);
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
        if (GrabsHeld() || NowMs() >= until || connectionLost) break;
    }
    XFlush(display_);
}

void ScreenCover::TryGrabs() {
    if (covers_.empty()) return;
    const ::Window window = covers_.front().window;
    if (!keyboard_)
        keyboard_ = XGrabKeyboard(display_, window, False, GrabModeAsync, GrabModeAsync,
                                  CurrentTime) == GrabSuccess;
    if (!pointer_)
        pointer_ = XGrabPointer(display_, window, False, 0, GrabModeAsync, GrabModeAsync, window,
                                None, CurrentTime) == GrabSuccess;
}

void ScreenCover::Reassert() {
    if (covers_.empty()) return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    for (const Piece& piece : covers_)
        XChangeWindowAttributes(display_, piece.window, CWOverrideRedirect, &attributes);
    // A grab the guard holds already is taken again at no cost.
    keyboard_ = pointer_ = false;
    TryGrabs();
    XFlush(display_);
    if (connectionLost) Reconnect();
}

void ScreenCover::RaiseCover() {
    for (const Piece& piece : covers_)
        XRaiseWindow(display_, piece.window);
    XFlush(display_);
}

ScreenCover::Piece* ScreenCover::Find(::Window window) {
    for (Piece& piece : covers_)
        if (piece.window == window) return &piece;
    return nullptr;
}

bool ScreenCover::Whole(const Piece& piece, const XConfigureEvent& event) const {
    return event.x == 0 && event.y == 0 && event.width == piece.width &&
           event.height == piece.height && event.border_width == 0;
}

// A cover window that another client destroyed is made anew; one it unmapped, reparented,
// moved or resized (or whose override-redirect it cleared first, so that a window manager
// would be asked) is put back over its whole screen, on top. The grabs go with the window
// that held them, and are taken again.
void ScreenCover::PutBack(Piece& piece) {
    const ::Window root = RootWindow(display_, piece.screen);
    if (!piece.window) {
        MakeWindow(piece);
    } else {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(display_, piece.window, CWOverrideRedirect, &attributes);
        ::Window rootOf = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, piece.window, &rootOf, &parent, &children, &count) &&
            parent != root)
            XReparentWindow(display_, piece.window, root, 0, 0);
        if (children) XFree(children);
        XMoveResizeWindow(display_, piece.window, 0, 0, static_cast<unsigned>(piece.width),
                          static_cast<unsigned>(piece.height));
        XSetWindowBorderWidth(display_, piece.window, 0);
        XMapRaised(display_, piece.window);
    }
    if (&piece == &covers_.front()) {
        keyboard_ = pointer_ = false;
        TryGrabs();
    }
}

void ScreenCover::HandleEvents() {
    bool raise = false;
    std::vector<int> broken; // screens whose cover is to be put back
    auto breaks = [&](const Piece* piece) {
        if (piece && std::find(broken.begin(), broken.end(), piece->screen) == broken.end())
            broken.push_back(piece->screen);
    };
    while (!connectionLost && XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        // Only the server's own word counts: another client may send any of these.
        if (event.xany.send_event) continue;
        switch (event.type) {
        case DestroyNotify:
            if (Piece* piece = Find(event.xdestroywindow.window)) {
                piece->window = 0;
                breaks(piece);
            }
            break;
        case UnmapNotify:
            breaks(Find(event.xunmap.window));
            break;
        case ReparentNotify:
            if (Piece* piece = Find(event.xreparent.window);
                piece && event.xreparent.parent != RootWindow(display_, piece->screen))
                breaks(piece);
            break;
        case ConfigureNotify: {
            const XConfigureEvent& e = event.xconfigure;
            Piece* root = nullptr;
            for (Piece& piece : covers_)
                if (e.window == RootWindow(display_, piece.screen)) root = &piece;
            if (root) {
                if (e.width != root->width || e.height != root->height) {
                    root->width = e.width;
                    root->height = e.height;
                    breaks(root);
                }
            } else if (Piece* piece = Find(e.window)) {
                if (!Whole(*piece, e)) breaks(piece);
            } else {
                raise = true;
            }
            break;
        }
        case MapNotify:
            if (!Find(event.xmap.window)) raise = true;
            break;
        case CirculateNotify:
            if (!Find(event.xcirculate.window)) raise = true;
            break;
        default:
            break;
        }
    }
    if (!connectionLost && !covers_.empty()) {
        for (Piece& piece : covers_)
            if (std::find(broken.begin(), broken.end(), piece.screen) != broken.end())
                PutBack(piece);
        if (raise || !broken.empty()) RaiseCover();
    }
    if (connectionLost) Reconnect();
}

void ScreenCover::LetGoOfGrabs() {
    if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
    if (pointer_) XUngrabPointer(display_, CurrentTime);
    keyboard_ = pointer_ = false;
    XFlush(display_);
    if (connectionLost) Reconnect();
}

void ScreenCover::Release() {
    LetGoOfGrabs();
    for (int screen = 0; screen < ScreenCount(display_); ++screen)
        XSelectInput(display_, RootWindow(display_, screen), NoEventMask);
    for (const Piece& piece : covers_)
        XDestroyWindow(display_, piece.window);
    covers_.clear();
    XSync(display_, True);
    if (connectionLost) Reconnect();
}

} // namespace guard
