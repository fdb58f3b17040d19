// Lines drawn by the X server on a window: the cheap way to show the saver's trails.
// The server draws thin solid lines with the end point left out (CapNotLast), exactly
// the platform's LineTo, so a trail drawn and later painted over in black this way
// leaves nothing behind.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

namespace backend::sdl {

class X11Lines {
  public:
    X11Lines(Display* display, ::Window window);
    ~X11Lines();
    X11Lines(const X11Lines&) = delete;
    X11Lines& operator=(const X11Lines&) = delete;

    // False when a coordinate does not fit the protocol's 16 bits.
    bool draw(int x0, int y0, int x1, int y1, const PixelRect& clip, uint32_t rgb);
    // Sends what was drawn; the event wait and presents call it.
    void flush();

  private:
    Display* display_;
    ::Window window_;
    GC gc_;
    unsigned long colour_ = 0;
    PixelRect clip_{};
    bool clipSet_ = false;
    bool pending_ = false;
};

} // namespace backend::sdl
