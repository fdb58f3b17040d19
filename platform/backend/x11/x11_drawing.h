// Lines and fills drawn by the X server on a window: the cheap way to show the saver's
// trails. The server draws thin solid lines with the end point left out (CapNotLast),
// exactly the platform's LineTo, so a trail drawn and later painted over in black this
// way leaves nothing behind.
//
// Each colour in use has a graphics context of its own, so a tick that draws in white and
// paints over in black sends two PolySegment requests and no change of a context. The
// contexts of the last few colours are kept; one of a colour gone out of use is given the
// next new colour.
//
// The requests are put together in the connection's request queue (X11RequestQueue), a
// few stores each, with none of Xlib's display lock and request buffer around them, and
// written once, when the program waits; they reach the server in their order among
// Xlib's (the pictures put, the desktop copy), and their errors reach Xlib's handler.
#pragma once

#include "backend/backend.h"
#include "backend/x11/x11_request_queue.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace backend::sdl {

class X11Drawing {
  public:
    X11Drawing(X11RequestQueue& queue, ::Window window);
    ~X11Drawing();
    X11Drawing(const X11Drawing&) = delete;
    X11Drawing& operator=(const X11Drawing&) = delete;

    // Whether the window's pixel values are 0x00RRGGBB, which the drawing relies on.
    static bool DirectColour(Display* display, ::Window window);

    // One request for all the lines (16-bit coordinates by their type), more only where
    // they do not fit the largest request the server takes.
    // False when they cannot be drawn (beyond the protocol's 16 bits, a broken connection).
    bool lines(const LineSegment* lines, size_t count, const PixelRect& clip, uint32_t rgb);
    // False as for lines.
    bool fill(const PixelRect& rect, uint32_t rgb);

  private:
    struct Pen {
        xcb_gcontext_t gc = 0;
        uint32_t pixel = 0;
        PixelRect clip{};
        bool clipped = false;
        uint64_t used = 0; // when it last drew, for choosing one to give a new colour
    };
    static constexpr size_t kPens = 6;

    Pen* pen(uint32_t rgb);
    Pen* used(Pen& pen);
    bool clipTo(Pen& pen, const PixelRect& clip);
    bool unclip(Pen& pen);

    X11RequestQueue& queue_;
    xcb_window_t window_;
    size_t maxSegments_; // the most segments one request may carry
    std::array<Pen, kPens> pens_{};
    std::array<Pen*, 2> recent_{}; // the pens that drew last, the last first
    uint64_t draws_ = 0;
};

} // namespace backend::sdl
