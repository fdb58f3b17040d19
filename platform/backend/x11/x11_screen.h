// The X screen as a whole, read from the server: its size (all monitors together, which
// SDL's display 0 is not when there are several) and where the pointer stands on it.
// SDL's own idea of the pointer is a cache that absolute motion (xdotool mousemove, VNC,
// mouse-sharing tools) leaves stale, so every question goes to the server.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace backend::sdl {

class X11Screen {
  public:
    // A connection of its own to $DISPLAY; null when there is none.
    static std::unique_ptr<X11Screen> Open();
    explicit X11Screen(Display* display) : display_(display) {}
    ~X11Screen();
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    // The root window's size; false when the server does not answer.
    bool size(int& width, int& height);
    // The pointer's position on the root window.
    bool pointer(int& x, int& y);
    // The server's resource database as a text ("Xft.dpi:\t192\n..."), empty when none.
    std::string resources();
    Display* display() const { return display_; }

  private:
    Display* display_;
};

} // namespace backend::sdl
