// The device-driver seam of GDI.
//
// The GDI core keeps device contexts, objects, coordinates and clipping; a driver does
// the pixels of one drawing surface. Every operation gets device coordinates and the
// clip rectangle that applies, and colours as 0x00RRGGBB. A driver for a display
// server would turn these into drawing requests; the memory driver rasterises them into
// a framebuffer.
#pragma once

#include "gdi/geometry.h"

#include <cstdint>

namespace gdi {

class Driver {
  public:
    virtual ~Driver() = default;

    // A one-pixel solid line from (x0, y0) up to but not including (x1, y1). A driver may
    // gather lines and hand them on later, in their order, at the latest by flush().
    virtual void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip,
                      uint32_t rgb) = 0;
    // Fills a rectangle that is already clipped.
    virtual void fill(const Rect& rect, uint32_t rgb) = 0;
    virtual void setPixel(int x, int y, uint32_t rgb) = 0; // inside the surface
    virtual uint32_t pixel(int x, int y) = 0;              // inside the surface
    // Blends `rgb` through an 8-bit coverage mask (0 transparent, 255 opaque) whose top-
    // left pixel lands at (x, y); glyphs are drawn this way.
    virtual void alphaMask(int x, int y, const uint8_t* alpha, int width, int height, int pitch,
                           uint32_t rgb, const Rect& clip) = 0;
    // Copies pixels whose top-left lands at (x, y); where `opaque` is given, only the
    // pixels it marks non-zero. Icons are drawn this way.
    virtual void blit(int x, int y, const uint32_t* pixels, const uint8_t* opaque, int width,
                      int height, int pitch, const Rect& clip) = 0;
    // Hands on what the driver gathered. Called when a DC is released, before presenting and
    // before anything reads or replaces the surface's pixels.
    virtual void flush() {}
};

} // namespace gdi
