#include "backend/x11/x11_screen.h"

namespace backend::sdl {

std::unique_ptr<X11Screen> X11Screen::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    return std::make_unique<X11Screen>(display);
}

X11Screen::~X11Screen() {
    XCloseDisplay(display_);
}

bool X11Screen::size(int& width, int& height) {
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // The root's geometry follows a size change at once; the connection's cached
    // DisplayWidth would only follow after RandR events it does not read.
    if (!XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &w, &h, &border,
                      &depth))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool X11Screen::pointer(int& x, int& y) {
    ::Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned mask = 0;
    // The root position is given even when the pointer is on another screen of the
    // display (the call then answers False).
    x = y = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &windowX, &windowY,
                  &mask);
    return root != 0;
}

std::string X11Screen::resources() {
    const char* text = XResourceManagerString(display_);
    return text ? text : "";
}

} // namespace backend::sdl
