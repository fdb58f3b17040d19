// A copy of the desktop kept by the X server, for putting back where another program's
// window showed over the saver for a moment.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// The screen as it is now, in a pixmap of the X server's (nothing is read into the
// program, and nothing waits for the server). Made while the saver window shows the
// desktop: before anything is drawn on it.
class X11DesktopCopy {
  public:
    X11DesktopCopy(Display* display, ::Window window, int width, int height);
    ~X11DesktopCopy();
    X11DesktopCopy(const X11DesktopCopy&) = delete;
    X11DesktopCopy& operator=(const X11DesktopCopy&) = delete;

    // Puts the desktop back into a rectangle of the window (window pixels).
    void restore(int x, int y, int width, int height);
    // The window that took the place of the one given (another client destroyed it).
    void setWindow(::Window window) { window_ = window; }

  private:
    Display* display_;
    ::Window window_;
    Pixmap pixmap_ = 0;
    GC gc_ = nullptr;
    int width_, height_;
};

} // namespace backend::sdl
