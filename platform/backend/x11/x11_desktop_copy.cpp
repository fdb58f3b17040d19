#include "backend/x11/x11_desktop_copy.h"

#include <algorithm>

namespace backend::sdl {

X11DesktopCopy::X11DesktopCopy(Display* display, ::Window window, int width, int height)
    : display_(display), window_(window), width_(width), height_(height) {
    // Nothing waits for the server: a server short of memory gives no pixmap, and the
    // copies from it then fail harmlessly (the process's error handler passes them).
    const ::Window root = DefaultRootWindow(display);
    pixmap_ = XCreatePixmap(display, root, unsigned(width), unsigned(height),
                            unsigned(DefaultDepth(display, DefaultScreen(display))));
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors; // the windows on the desktop, not the root alone
    values.graphics_exposures = False;
    gc_ = XCreateGC(display, root, GCSubwindowMode | GCGraphicsExposures, &values);
    XCopyArea(display, root, pixmap_, gc_, 0, 0, unsigned(width), unsigned(height), 0, 0);
}

X11DesktopCopy::~X11DesktopCopy() {
    if (gc_) XFreeGC(display_, gc_);
    if (pixmap_) XFreePixmap(display_, pixmap_);
}

void X11DesktopCopy::restore(int x, int y, int width, int height) {
    if (!pixmap_) return;
    width = std::min(width, width_ - x);
    height = std::min(height, height_ - y);
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return;
    XCopyArea(display_, pixmap_, window_, gc_, x, y, unsigned(width), unsigned(height), x, y);
}

} // namespace backend::sdl
