// Lines and fills drawn by the X server on a window: the cheap way to show the saver's
// trails. The server draws thin solid lines with the end point left out (CapNotLast),
// exactly the platform's LineTo, so a trail drawn and later painted over in black this
// way leaves nothing behind.
//
// Each colour in use has a graphics context of its own, so a tick that draws in white and
// paints over in black sends two PolySegment requests and no change of a context. The
// contexts of the last few colours are kept; one of a colour gone out of use is given the
// next new colour.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace backend::sdl {

class X11Drawing {
  public:
    X11Drawing(Display* display, ::Window window);
    ~X11Drawing();
    X11Drawing(const X11Drawing&) = delete;
    X11Drawing& operator=(const X11Drawing&) = delete;

    // Whether the window's pixel values are 0x00RRGGBB, which the drawing relies on.
    static bool DirectColour(Display* display, ::Window window);

    // One request for all the lines (16-bit coordinates by their type).
    bool lines(const LineSegment* lines, size_t count, const PixelRect& clip, uint32_t rgb);
    // False when the rectangle does not fit the protocol's 16 bits.
    bool fill(const PixelRect& rect, uint32_t rgb);
    // Sends what was drawn; the event wait and presents call it.
    void flush();

  private:
    struct Pen {
        GC gc = nullptr;
        unsigned long pixel = 0;
        PixelRect clip{};
        bool clipped = false;
        uint64_t used = 0; // when it last drew, for choosing one to give a new colour
    };
    static constexpr size_t kPens = 6;

    Pen& pen(uint32_t rgb);
    void clipTo(Pen& pen, const PixelRect& clip);
    void unclip(Pen& pen);

    Display* display_;
    ::Window window_;
    std::array<Pen, kPens> pens_{};
    uint64_t draws_ = 0;
    bool pending_ = false;
};

} // namespace backend::sdl
