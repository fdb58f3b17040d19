// Another X client that checks, as an attacker would, whether a locked screen is open, for
// the guard's real-window tests. A screen counts as open when any pixel of the desktop's
// colour shows on any X screen of the display, or when this client can take the keyboard
// grab (it lets go again at once). It looks at the default X screen, or at every screen of
// the display with LOCK_PROBE_ALL_SCREENS=1.
//
//   lock_probe check RRGGBB
//       one look: "locked", or "open: REASON"; exit 0 when locked
//   lock_probe shares RRGGBB
//       the percentage (rounded down) of the desktop's colour on each screen, one line
//   lock_probe signal PID SIGNAL RRGGBB MS
//       sends SIGNAL (a number) to PID, then looks again and again until MS ms after the
//       process ended; prints "samples N open-early E open-late L first-open T" where early
//       is the first 200 ms after the end (or before it), late the rest, T the ms after the
//       end of the first open look (-1 for none)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kEarlyMs = 200;

long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

long DesktopPixels(Display* display, int screen, unsigned long desktop) {
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    XImage* image =
        XGetImage(display, RootWindow(display, screen), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return 0;
    long shown = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == desktop) ++shown;
    XDestroyImage(image);
    return shown;
}

// Why the screen is open, or empty when it is locked.
std::string OpenBecause(Display* display, unsigned long desktop) {
    const char* all = std::getenv("LOCK_PROBE_ALL_SCREENS");
    const bool every = all && std::strcmp(all, "1") == 0;
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        if (!every && screen != DefaultScreen(display)) continue;
        const long shown = DesktopPixels(display, screen, desktop);
        if (shown > 0)
            return std::to_string(shown) + " desktop pixels on screen " + std::to_string(screen);
    }
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        return "the keyboard grab was free";
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lock_probe check RRGGBB | signal PID SIGNAL RRGGBB MS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "lock_probe: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    const std::string command = argv[1];
    if (command == "check") {
        const std::string why = OpenBecause(display, std::strtoul(argv[2], nullptr, 16));
        std::printf("%s\n", why.empty() ? "locked" : ("open: " + why).c_str());
        XCloseDisplay(display);
        return why.empty() ? 0 : 1;
    }
    if (command == "shares") {
        const unsigned long desktop = std::strtoul(argv[2], nullptr, 16);
        for (int screen = 0; screen < ScreenCount(display); ++screen) {
            const long all =
                static_cast<long>(DisplayWidth(display, screen)) * DisplayHeight(display, screen);
            std::printf("%ld\n", 100 * DesktopPixels(display, screen, desktop) / all);
        }
        XCloseDisplay(display);
        return 0;
    }
    if (command == "signal" && argc == 6) {
        const pid_t pid = std::atoi(argv[2]);
        const int signal = std::atoi(argv[3]);
        const unsigned long desktop = std::strtoul(argv[4], nullptr, 16);
        const long ms = std::atol(argv[5]);
        long samples = 0, early = 0, late = 0, first = -1;
        std::string lateWhy;
        if (kill(pid, signal) != 0) {
            std::printf("no such process %d\n", pid);
            return 1;
        }
        // Times count from the end of the process (a sanitizer's report of a crash can keep
        // it a while); it is gone once its parent, the guard, has reaped it.
        const Clock::time_point sent = Clock::now();
        Clock::time_point ended = sent;
        bool gone = false;
        while (!gone || ElapsedMs(ended) < ms) {
            if (!gone && kill(pid, 0) != 0) {
                gone = true;
                ended = Clock::now();
            }
            if (!gone && ElapsedMs(sent) > 10000) break;
            const long at = gone ? ElapsedMs(ended) : 0;
            const std::string why = OpenBecause(display, desktop);
            ++samples;
            if (!why.empty()) {
                if (first < 0) first = at;
                if (at < kEarlyMs) {
                    ++early;
                } else {
                    ++late;
                    lateWhy = why;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!gone) lateWhy = "the process did not end";
        XCloseDisplay(display);
        std::printf("samples %ld open-early %ld open-late %ld first-open %ld%s%s\n", samples, early,
                    late, first, lateWhy.empty() ? "" : " last: ", lateWhy.c_str());
        return late == 0 && gone ? 0 : 1;
    }
    std::fprintf(stderr, "lock_probe: unknown command %s\n", command.c_str());
    return 2;
}
