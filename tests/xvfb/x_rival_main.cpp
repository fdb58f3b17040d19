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
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

::Window MapWindow(Display* display, bool overrideRedirect, int x, int y, int width,
                   int height) {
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
    const std::string command = argv[1];
    const int ms = argc > 2 ? std::atoi(argv[2]) : 1000;
    int result = 2;
    if (command == "grabs") result = Grabs(display);
    if (command == "hold-keyboard") result = HoldKeyboard(display, ms);
    if (command == "cover") result = Cover(display, ms);
    if (command == "focus") result = Focus(display, ms);
    if (command == "window") result = KeepWindow(display, ms);
    if (command == "wait-cover") result = WaitCover(display, ms);
    std::fflush(stdout);
    XCloseDisplay(display);
    return result;
}
