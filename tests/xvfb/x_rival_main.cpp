// Another X client that tries to take the screen from the saver, for the real-window
// tests. Each command prints what it found on one line.
//
//   x_rival grabs              try both grabs once: "keyboard STATUS pointer STATUS"
//   x_rival hold-keyboard MS   grab the keyboard, say "held", keep it MS ms, let go
//   x_rival cover MS           map an override-redirect window over the middle of the
//                              screen; "covered N" (ms until it was hidden), then
//                              "stayed" or "shown" after 300 ms more; "visible" when it
//                              was not covered within MS ms
//   x_rival focus MS           map a window and give it the keyboard focus; "taken N"
//                              when the focus went elsewhere within MS ms, else "kept"
//   x_rival window MS          map a plain window, print its id, keep it MS ms
//   x_rival wait-cover MS      wait until a window covering the whole screen is mapped;
//                              "mapped" or "none"
//   x_rival desktop RRGGBB     the number of pixels of that colour on all the screens
//   x_rival search [--onlyvisible] [--name NAME] [--pid PID]
//                              the ids of the windows that match, one a line, as xdotool
//                              search gives them, but also of those in the composite
//                              overlay window, where xdotool does not look; the name is
//                              a part of the title, or all of it as ^TITLE$
//   x_rival geometry ID        X=, Y=, WIDTH= and HEIGHT= lines (the place on the screen)
//   x_rival children           the children of the root and of the composite overlay
//                              window, one line each as xwininfo -children gives them
//   x_rival guard-cover ACTION MS
//                              wait up to MS ms for the guard's cover (an override-redirect
//                              child of the root over the whole screen), then destroy,
//                              unmap, moveresize, reparent (into a small window, held 1 s) or
//                              kill (XKillClient: its connection) it; "done", or "none"
//   x_rival guard-covers       the number of the guard's covers on the screen
//   x_rival corner MS          map an override-redirect window of 100 x 100 into the lower
//                              right corner of the screen, say "mapped", keep it MS ms
//   x_rival fake-screen-size W H
//                              tell the root's listeners with XSendEvent that the screen is
//                              now W x H
//
// Attacks on the saver window of the process PID (found among the root's children and in
// the composite overlay window). Each says "done" once the server has carried it out;
// those that take MS keep their connection (and what it holds) that long.
//   x_rival find PID           the saver window's id
//   x_rival reparent PID MS    reparent it into a small window of the rival's
//   x_rival moveresize PID     move it to (50, 50) and make it 100 x 100
//   x_rival unredirect PID MS  clear its override-redirect, take the redirection of its
//                              parent's and the root's children, then unmap it
//   x_rival raise-loop MS GAP  map a window in the middle and raise it every GAP ms (0: as
//                              fast as the server answers); "on-top K of N" (samples)
//   x_rival overlay MS         paint the composite overlay window and a window of its own
//                              in it, raised every 10 ms; "on-top K of N"
//   x_rival grab-window PID destroy|unmap
//                              destroy or unmap the children of the saver window (the small
//                              window that holds its keyboard grab)
//   x_rival redirect PID MS    redirect the root's children and the saver window (manual
//                              compositing: what is redirected no longer shows by itself)
//   x_rival send-keys PID TEXT send the saver and the window with the focus key presses
//                              of TEXT and Return, a click and a motion, all with XSendEvent
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long kColour = 0xC0FFEE;

const char* StatusName(int status) {
    switch (status) {
    case GrabSuccess:
        return "GrabSuccess";
    case AlreadyGrabbed:
        return "AlreadyGrabbed";
    case GrabInvalidTime:
        return "GrabInvalidTime";
    case GrabNotViewable:
        return "GrabNotViewable";
    case GrabFrozen:
        return "GrabFrozen";
    default:
        return "unknown";
    }
}

long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

::Window MapWindow(Display* display, bool overrideRedirect, int x, int y, int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect;
    attributes.background_pixel = kColour;
    attributes.event_mask = StructureNotifyMask;
    const ::Window window = XCreateWindow(
        display, DefaultRootWindow(display), x, y, width, height, 0, CopyFromParent, InputOutput,
        CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "rival");
    XMapRaised(display, window);
    for (XEvent event;;) {
        XWindowEvent(display, window, StructureNotifyMask, &event);
        if (event.type == MapNotify) break;
    }
    return window;
}

bool Shows(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const bool ours = (XGetPixel(image, 0, 0) & 0xFFFFFF) == kColour;
    XDestroyImage(image);
    return ours;
}

int Grabs(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    const int keyboard =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    std::printf("keyboard %s pointer %s\n", StatusName(keyboard), StatusName(pointer));
    return 0;
}

int HoldKeyboard(Display* display, int ms) {
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    XSync(display, False);
    std::printf("%s\n", status == GrabSuccess ? "held" : StatusName(status));
    std::fflush(stdout);
    SleepMs(ms);
    return status == GrabSuccess ? 0 : 1;
}

int Cover(Display* display, int ms) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const int x = width / 2 - 100, y = height / 2 - 75;
    const auto start = Clock::now();
    MapWindow(display, true, x, y, 200, 150);
    while (Shows(display, x + 100, y + 75)) {
        if (ElapsedMs(start) > ms) {
            std::printf("visible\n");
            return 0;
        }
        SleepMs(5);
    }
    std::printf("covered %ld\n", ElapsedMs(start));
    SleepMs(300);
    std::printf("%s\n", Shows(display, x + 100, y + 75) ? "shown" : "stayed");
    return 0;
}

int Focus(Display* display, int ms) {
    const ::Window window = MapWindow(display, false, 10, 10, 120, 90);
    const auto start = Clock::now();
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    while (ElapsedMs(start) <= ms) {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus != window) {
            std::printf("taken %ld\n", ElapsedMs(start));
            return 0;
        }
        SleepMs(5);
    }
    std::printf("kept\n");
    return 0;
}

int KeepWindow(Display* display, int ms) {
    const ::Window window = MapWindow(display, false, 20, 20, 160, 100);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    SleepMs(ms);
    return 0;
}

int WaitCover(Display* display, int ms) {
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("watching\n");
    std::fflush(stdout);
    const auto start = Clock::now();
    while (ElapsedMs(start) <= ms) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify) continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                attributes.x <= 0 && attributes.y <= 0 &&
                attributes.width >= DisplayWidth(display, DefaultScreen(display)) &&
                attributes.height >= DisplayHeight(display, DefaultScreen(display))) {
                std::printf("mapped\n");
                return 0;
            }
        }
        SleepMs(1);
    }
    std::printf("none\n");
    return 0;
}

long PidOf(Display* display, ::Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

std::vector<::Window> AllWindows(Display* display);

void Descend(Display* display, ::Window window, std::vector<::Window>& all) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        all.push_back(children[i]);
        Descend(display, children[i], all);
    }
    if (children) XFree(children);
}

// The viewable window of the process that covers the whole screen.
::Window FindSaver(Display* display, long pid) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    for (::Window window : AllWindows(display)) {
        XWindowAttributes a;
        if (PidOf(display, window) == pid && XGetWindowAttributes(display, window, &a) &&
            a.map_state == IsViewable && a.c_class == InputOutput && a.width >= width &&
            a.height >= height)
            return window;
    }
    return 0;
}

::Window ParentOf(Display* display, ::Window window) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

void Done(Display* display) {
    XSync(display, False);
    std::printf("done\n");
    std::fflush(stdout);
}

// Keeps the connection, and with it whatever the attack holds, answering nothing.
void Hold(Display* display, int ms) {
    const auto start = Clock::now();
    while (ElapsedMs(start) < ms) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event); // map and configure requests stay unanswered
        }
        SleepMs(5);
    }
}

int Find(Display* display, long pid) {
    const ::Window saver = FindSaver(display, pid);
    std::printf("%lu\n", saver);
    return saver ? 0 : 1;
}

int Reparent(Display* display, ::Window saver, int ms) {
    const ::Window small = MapWindow(display, true, 50, 50, 200, 150);
    XReparentWindow(display, saver, small, 0, 0);
    Done(display);
    Hold(display, ms);
    return 0;
}

int MoveResize(Display* display, ::Window saver) {
    XMoveResizeWindow(display, saver, 50, 50, 100, 100);
    Done(display);
    return 0;
}

int Unredirect(Display* display, ::Window saver, int ms) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = False;
    XChangeWindowAttributes(display, saver, CWOverrideRedirect, &attributes);
    // As a window manager would: another may hold the root's already (an error then).
    XSelectInput(display, ParentOf(display, saver), SubstructureRedirectMask);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    XUnmapWindow(display, saver);
    Done(display);
    Hold(display, ms);
    return 0;
}

int RaiseLoop(Display* display, int ms, int gapMs) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const int x = width / 2 - 100, y = height / 2 - 75;
    const ::Window window = MapWindow(display, true, x, y, 200, 150);
    Done(display);
    int onTop = 0, samples = 0;
    const auto start = Clock::now();
    while (ElapsedMs(start) < ms) {
        XRaiseWindow(display, window);
        XSync(display, False);
        if (gapMs > 0) SleepMs(gapMs);
        onTop += Shows(display, x + 100, y + 75);
        ++samples;
    }
    std::printf("on-top %d of %d\n", onTop, samples);
    return 0;
}

int Overlay(Display* display, int ms) {
    const ::Window root = DefaultRootWindow(display);
    const ::Window overlay = XCompositeGetOverlayWindow(display, root);
    if (!overlay) {
        std::printf("no overlay\n");
        return 1;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    GC gc = XCreateGC(display, overlay, 0, nullptr);
    XSetForeground(display, gc, kColour);
    XFillRectangle(display, overlay, gc, 0, 0, unsigned(width), unsigned(height));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kColour;
    const ::Window window = XCreateWindow(display, overlay, width / 2 - 100, height / 2 - 75, 200,
                                          150, 0, CopyFromParent, InputOutput, CopyFromParent,
                                          CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    Done(display);
    int onTop = 0, samples = 0;
    const auto start = Clock::now();
    while (ElapsedMs(start) < ms) {
        XRaiseWindow(display, window);
        XFillRectangle(display, overlay, gc, 0, 0, unsigned(width), unsigned(height));
        XSync(display, False);
        SleepMs(10);
        onTop += Shows(display, width / 2, height / 2) + Shows(display, 5, 5) > 0;
        ++samples;
    }
    std::printf("on-top %d of %d\n", onTop, samples);
    XFreeGC(display, gc);
    XCompositeReleaseOverlayWindow(display, root);
    return 0;
}

int Redirect(Display* display, ::Window saver, int ms) {
    XCompositeRedirectSubwindows(display, DefaultRootWindow(display), CompositeRedirectManual);
    XCompositeRedirectWindow(display, saver, CompositeRedirectManual);
    Done(display);
    Hold(display, ms);
    return 0;
}

void Send(Display* display, ::Window window, XEvent event, long mask) {
    event.xany.window = window;
    XSendEvent(display, window, True, mask, &event);
}

int SendKeys(Display* display, ::Window saver, const std::string& text) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const ::Window root = DefaultRootWindow(display);
    std::vector<KeySym> keys;
    for (char c : text)
        keys.push_back(XStringToKeysym(std::string(1, c).c_str()));
    keys.push_back(XK_Return);
    for (::Window target : {saver, focus}) {
        if (target == 0 || target == PointerRoot) continue;
        XEvent event{};
        event.xbutton = XButtonEvent{};
        event.xbutton.type = ButtonPress;
        event.xbutton.root = root;
        event.xbutton.button = Button1;
        event.xbutton.x = event.xbutton.x_root = 10;
        event.xbutton.y = event.xbutton.y_root = 10;
        event.xbutton.same_screen = True;
        Send(display, target, event, ButtonPressMask);
        event.xmotion = XMotionEvent{};
        event.xmotion.type = MotionNotify;
        event.xmotion.root = root;
        event.xmotion.x = event.xmotion.x_root = 300;
        event.xmotion.y = event.xmotion.y_root = 300;
        event.xmotion.same_screen = True;
        Send(display, target, event, PointerMotionMask);
        for (KeySym key : keys) {
            for (int type : {KeyPress, KeyRelease}) {
                event.xkey = XKeyEvent{};
                event.xkey.type = type;
                event.xkey.root = root;
                event.xkey.keycode = XKeysymToKeycode(display, key);
                event.xkey.same_screen = True;
                Send(display, target, event, type == KeyPress ? KeyPressMask : KeyReleaseMask);
            }
        }
    }
    Done(display);
    return 0;
}

// The composite overlay window, 0 where the server has none. Asking for it maps it, and
// letting go of it unmaps (and ends) it again when no other client holds it: asking about
// it then fails harmlessly.
::Window OverlayWindow(Display* display) {
    int event = 0, error = 0;
    if (!XCompositeQueryExtension(display, &event, &error)) return 0;
    const ::Window overlay = XCompositeGetOverlayWindow(display, DefaultRootWindow(display));
    XCompositeReleaseOverlayWindow(display, DefaultRootWindow(display));
    return overlay;
}

// Every window of the screen: the root's descendants and those of the overlay.
std::vector<::Window> AllWindows(Display* display) {
    std::vector<::Window> all;
    Descend(display, DefaultRootWindow(display), all);
    if (const ::Window overlay = OverlayWindow(display)) Descend(display, overlay, all);
    return all;
}

int Children(Display* display) {
    for (::Window parent : {DefaultRootWindow(display), OverlayWindow(display)}) {
        ::Window root = 0, up = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!parent || !XQueryTree(display, parent, &root, &up, &children, &count)) continue;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(display, children[i], &a)) continue;
            char* title = nullptr;
            XFetchName(display, children[i], &title);
            XClassHint hint{};
            XGetClassHint(display, children[i], &hint);
            // As xwininfo gives it: an empty title is none.
            const std::string name =
                title && *title ? "\"" + std::string(title) + "\"" : "(has no name)";
            std::printf("     0x%lx %s: (\"%s\" \"%s\")  %dx%d+%d+%d  +%d+%d\n", children[i],
                        name.c_str(), hint.res_name ? hint.res_name : "",
                        hint.res_class ? hint.res_class : "", a.width, a.height, a.x, a.y, a.x,
                        a.y);
            if (title) XFree(title);
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        if (children) XFree(children);
    }
    return 0;
}

int Search(Display* display, int argc, char** argv) {
    bool onlyVisible = false;
    std::string name;
    long pid = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--onlyvisible") onlyVisible = true;
        if (option == "--name" && i + 1 < argc) name = argv[++i];
        if (option == "--pid" && i + 1 < argc) pid = std::atol(argv[++i]);
    }
    // "^title$" names the whole title, anything else a part of it.
    const bool whole = name.size() >= 2 && name.front() == '^' && name.back() == '$';
    const std::string wanted = whole ? name.substr(1, name.size() - 2) : name;
    int found = 0;
    for (::Window window : AllWindows(display)) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, window, &a)) continue;
        if (onlyVisible && a.map_state != IsViewable) continue;
        if (pid && PidOf(display, window) != pid) continue;
        if (!name.empty()) {
            char* title = nullptr;
            const bool named =
                XFetchName(display, window, &title) && title &&
                (whole ? wanted == title : std::string(title).find(wanted) != std::string::npos);
            if (title) XFree(title);
            if (!named) continue;
        }
        std::printf("%lu\n", window);
        ++found;
    }
    return found ? 0 : 1;
}

int Geometry(Display* display, ::Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return 1;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, a.root, 0, 0, &x, &y, &child);
    std::printf("X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d\n", x, y, a.width, a.height);
    return 0;
}

int DesktopPixels(Display* display, const std::string& rgb) {
    const unsigned long colour = std::strtoul(rgb.c_str(), nullptr, 16);
    long count = 0;
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
        XImage* image = XGetImage(display, RootWindow(display, screen), 0, 0, unsigned(width),
                                  unsigned(height), AllPlanes, ZPixmap);
        if (!image) continue;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += (XGetPixel(image, x, y) & 0xFFFFFF) == colour;
        XDestroyImage(image);
    }
    std::printf("%ld\n", count);
    return 0;
}

// The guard's covers: viewable override-redirect windows of the root's own over the whole
// screen (the saver's windows stand in the composite overlay).
std::vector<::Window> GuardCovers(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    ::Window rootOf = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootOf, &parent, &children, &count)) return {};
    std::vector<::Window> found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            a.override_redirect && a.c_class == InputOutput && a.x <= 0 && a.y <= 0 &&
            a.width >= DisplayWidth(display, DefaultScreen(display)) &&
            a.height >= DisplayHeight(display, DefaultScreen(display)))
            found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
}

int AttackGuardCover(Display* display, const std::string& action, int ms) {
    const auto start = Clock::now();
    ::Window cover = 0;
    for (;;) {
        const std::vector<::Window> covers = GuardCovers(display);
        if (!covers.empty()) cover = covers.front();
        if (cover || ElapsedMs(start) >= ms) break;
        SleepMs(2);
    }
    if (!cover) {
        std::printf("none\n");
        return 1;
    }
    if (action == "destroy") XDestroyWindow(display, cover);
    if (action == "unmap") XUnmapWindow(display, cover);
    if (action == "moveresize") XMoveResizeWindow(display, cover, 50, 50, 100, 100);
    if (action == "kill") XKillClient(display, cover);
    if (action == "reparent") {
        XReparentWindow(display, cover, MapWindow(display, true, 50, 50, 200, 150), 0, 0);
        Done(display);
        Hold(display, 1000);
        return 0;
    }
    Done(display);
    return 0;
}

int Corner(Display* display, int ms) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    MapWindow(display, true, width - 100, height - 100, 100, 100);
    std::printf("mapped\n");
    std::fflush(stdout);
    Hold(display, ms);
    return 0;
}

int AttackGrabWindow(Display* display, ::Window saver, const std::string& action) {
    ::Window rootOf = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, saver, &rootOf, &parent, &children, &count) || count == 0) {
        std::printf("no child\n");
        return 1;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (action == "destroy") XDestroyWindow(display, children[i]);
        if (action == "unmap") XUnmapWindow(display, children[i]);
    }
    XFree(children);
    Done(display);
    return 0;
}

int FakeScreenSize(Display* display, int width, int height) {
    const ::Window root = DefaultRootWindow(display);
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = root;
    event.xconfigure.window = root;
    event.xconfigure.width = width;
    event.xconfigure.height = height;
    XSendEvent(display, root, False, StructureNotifyMask, &event);
    Done(display);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: x_rival COMMAND [MS]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_rival: no display\n");
        return 2;
    }
    // A window may go between finding it and asking about it.
    XSetErrorHandler(IgnoreErrors);
    const std::string command = argv[1];
    const int ms = argc > 2 ? std::atoi(argv[2]) : 1000;
    int result = 2;
    if (command == "grabs") result = Grabs(display);
    if (command == "hold-keyboard") result = HoldKeyboard(display, ms);
    if (command == "cover") result = Cover(display, ms);
    if (command == "focus") result = Focus(display, ms);
    if (command == "window") result = KeepWindow(display, ms);
    if (command == "wait-cover") result = WaitCover(display, ms);
    if (command == "desktop") result = DesktopPixels(display, argc > 2 ? argv[2] : "");
    if (command == "raise-loop") result = RaiseLoop(display, ms, argc > 3 ? std::atoi(argv[3]) : 0);
    if (command == "overlay") result = Overlay(display, ms);
    if (command == "search") result = Search(display, argc, argv);
    if (command == "children") result = Children(display);
    if (command == "guard-cover")
        result = AttackGuardCover(display, argc > 2 ? argv[2] : "",
                                  argc > 3 ? std::atoi(argv[3]) : 1000);
    if (command == "corner") result = Corner(display, ms);
    if (command == "guard-covers") {
        std::printf("%zu\n", GuardCovers(display).size());
        result = 0;
    }
    if (command == "fake-screen-size")
        result = FakeScreenSize(display, ms, argc > 3 ? std::atoi(argv[3]) : 0);
    if (command == "geometry")
        result = Geometry(display, argc > 2 ? std::strtoul(argv[2], nullptr, 0) : 0);
    // The attacks on the saver window: argv[2] is the saver's process.
    const long pid = argc > 2 ? std::atol(argv[2]) : 0;
    const int holdMs = argc > 3 ? std::atoi(argv[3]) : 1000;
    if (command == "find") result = Find(display, pid);
    const bool attack = command == "reparent" || command == "moveresize" ||
                        command == "unredirect" || command == "redirect" ||
                        command == "send-keys" || command == "grab-window";
    if (attack) {
        const ::Window saver = FindSaver(display, pid);
        if (!saver) {
            std::printf("no saver window\n");
            return 1;
        }
        if (command == "reparent") result = Reparent(display, saver, holdMs);
        if (command == "moveresize") result = MoveResize(display, saver);
        if (command == "unredirect") result = Unredirect(display, saver, holdMs);
        if (command == "redirect") result = Redirect(display, saver, holdMs);
        if (command == "send-keys") result = SendKeys(display, saver, argc > 3 ? argv[3] : "");
        if (command == "grab-window")
            result = AttackGrabWindow(display, saver, argc > 3 ? argv[3] : "");
    }
    std::fflush(stdout);
    XCloseDisplay(display);
    return result;
}
