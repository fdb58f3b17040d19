// A stand-in for a screen-saver host: another X client that makes a plain window for a
// hack to draw into, as XScreenSaver and xsecurelock do, and changes it on request.
//
//   host_window WIDTH HEIGHT RRGGBB
//
// Prints the window's id (0x...) on stdout once the window is mapped, then reads commands
// from stdin, one a line, answering each with "ok" once the server has done it:
//   resize W H    gives the window a new size
//   clear         paints the window over in its background colour
//   destroy       destroys the window
// It ends at the end of its input.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: host_window WIDTH HEIGHT RRGGBB\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const unsigned long colour = std::strtoul(argv[3], nullptr, 16);
    Display* display = XOpenDisplay(nullptr);
    if (!display || width <= 0 || height <= 0) return 1;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = colour; // a TrueColor screen of 24 bits
    attributes.override_redirect = True;  // no window manager places it
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    std::printf("0x%lx\n", window);
    std::fflush(stdout);

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "resize") {
            unsigned w = 0, h = 0;
            words >> w >> h;
            if (w && h) XResizeWindow(display, window, w, h);
        } else if (command == "clear") {
            XClearWindow(display, window);
        } else if (command == "destroy") {
            XDestroyWindow(display, window);
        }
        XSync(display, False);
        std::printf("ok\n");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
