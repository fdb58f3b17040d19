// Black windows over the display's other X screens (":0.1" and on), which the saver's own
// window does not reach: while the saver holds its screen, nothing of the desktop shows on
// any other. Each cover is defended as the saver's window is: made again when another
// client destroys it, mapped, put back, resized and raised again when it is unmapped,
// reparented, moved, resized or covered.
#pragma once

#include "backend/x11/x11_overlay.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace backend::sdl {

class X11OtherScreens {
  public:
    // Covers every screen of the display but `saverScreen`.
    X11OtherScreens(Display* display, int saverScreen);
    ~X11OtherScreens();
    X11OtherScreens(const X11OtherScreens&) = delete;
    X11OtherScreens& operator=(const X11OtherScreens&) = delete;

    // One X event that arrived on the connection.
    void handle(const XEvent& event);
    // Puts back what another client changed without an event to say so (a cleared
    // override-redirect).
    void check();
    size_t count() const { return covers_.size(); }

  private:
    struct Cover {
        int screen = 0;
        std::unique_ptr<X11Overlay> overlay;
        ::Window window = 0;
        int width = 0, height = 0;
        ::Window parent() const;
    };
    void make(Cover& cover);
    void restore(Cover& cover);

    Display* display_;
    std::vector<Cover> covers_;
};

} // namespace backend::sdl
