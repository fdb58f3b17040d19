// Lines and fills drawn by the X server on a window: the cheap way to show the saver's
// trails. The server draws thin solid lines with the end point left out (CapNotLast),
// exactly the platform's LineTo, so a trail drawn and later painted over in black this
// way leaves nothing behind.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

namespace backend::sdl {

class X11Drawing {
  public:
    X11Drawing(Display* display, ::Window window);
    ~X11Drawing();
    X11Drawing(const X11Drawing&) = delete;
    X11Drawing& operator=(const X11Drawing&) = delete;

    // Whether the window's pixel values are 0x00RRGGBB, which the drawing relies on.
    static bool DirectColour(Display* display, ::Window window);

    // False when a coordinate does not fit the protocol's 16 bits.
    bool line(int x0, int y0, int x1, int y1, const PixelRect& clip, uint32_t rgb);
    bool fill(const PixelRect& rect, uint32_t rgb);
    // Sends what was drawn; the event wait and presents call it.
    void flush();

  private:
    void colour(uint32_t rgb);

    Display* display_;
    ::Window window_;
    GC gc_;
    unsigned long colour_ = 0;
    PixelRect clip_{};
    bool clipSet_ = false;
    bool pending_ = false;
};

} // namespace backend::sdl
