// The composite overlay window of one X screen: a window of the server's that stays above
// every other window of the screen (a window manager's, a panel's, one raised in a loop),
// whatever the other clients ask of the stacking order. The saver puts its windows inside
// it, where only a client that goes looking for the overlay itself can reach them.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

class X11Overlay {
  public:
    // window() is 0 when the server has no Composite extension with an overlay.
    X11Overlay(Display* display, int screen);
    ~X11Overlay();
    X11Overlay(const X11Overlay&) = delete;
    X11Overlay& operator=(const X11Overlay&) = delete;

    ::Window window() const { return window_; }
    // Takes the overlay again when another client destroyed it (the server makes a new one).
    // True when the window changed.
    bool renew();
    // Maps it again, or raises it back above the screen's other windows, when another client
    // unmapped or lowered it. Cheap when nothing needs doing.
    void keepShown(const XEvent& event);

  private:
    void take();
    void release();

    Display* display_;
    ::Window root_;
    ::Window window_ = 0;
    // A compositor gives the overlay an empty input shape, so that input passes through
    // it to the windows below; the saver's windows inside it must receive the pointer, so
    // the overlay takes input while the saver holds it, and an empty shape is put back
    // when it lets go.
    bool inputWasEmpty_ = false;
    bool shapes_ = false;
};

} // namespace backend::sdl
