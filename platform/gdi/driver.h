// The device-driver seam of GDI.
//
// The GDI core keeps device contexts, objects, coordinates and clipping; a driver does
// the pixels of one drawing surface. Every operation gets device coordinates and the
// clip rectangle that applies, and colours as 0x00RRGGBB. A driver for a display
// server would turn these into drawing requests; the memory driver rasterises them into
// a framebuffer.
#pragma once

#include "backend/backend.h"
#include "gdi/geometry.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace gdi {

// Where a driver takes lines without a call. While it keeps a run of lines open, a line of
// the run's colour and clip whose ends fit in 16 bits is written after the run's last one,
// at `next`, as long as there is room before `end`. A driver with no run open leaves both
// null.
//
// A driver opens the sink only for the colour and clip of the line it was handed, and with
// no key. The caller may then give it a key that names that colour and clip on its side (a
// device context's pen and clip, renamed whenever either changes): its next lines with
// that key join the run without comparing colours and clips.
struct LineSink {
    backend::LineSegment* next = nullptr;
    backend::LineSegment* end = nullptr;
    uint32_t rgb = 0;
    Rect clip;        // as the caller gives it
    uint64_t key = 0; // 0: none

    // Writes the line after the run's last one; false when there is no room or an end does
    // not fit.
    bool append(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        if (next == end || !Fits(x0) || !Fits(y0) || !Fits(x1) || !Fits(y1)) return false;
        backend::LineSegment& line = *next++;
        line.x0 = int16_t(x0);
        line.y0 = int16_t(y0);
        line.x1 = int16_t(x1);
        line.y1 = int16_t(y1);
        return true;
    }
    // The same for a line whose ends fit already, packed as 16-bit x in the low half and y
    // in the high one.
    bool appendPacked(uint32_t from, uint32_t to) {
        static_assert(sizeof(backend::LineSegment) == 8 &&
                      std::endian::native == std::endian::little);
        if (next == end) return false;
        *next++ = std::bit_cast<backend::LineSegment>(from | uint64_t(to) << 32);
        return true;
    }
    // False when the line does not join the run: it goes to the driver's line().
    bool join(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& lineClip,
              uint32_t lineRgb) {
        return lineRgb == rgb && sameClip(lineClip) && append(x0, y0, x1, y1);
    }
    // Compared as two 64-bit words: it is asked for every line.
    bool sameClip(const Rect& other) const {
        static_assert(sizeof(Rect) == 16);
        uint64_t a[2], b[2];
        std::memcpy(a, &clip, sizeof a);
        std::memcpy(b, &other, sizeof b);
        return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
    }
    static bool Fits(int64_t v) { return FitsServer(v); }
};

class Driver {
  public:
    virtual ~Driver() = default;

    LineSink sink;

    // A one-pixel solid line from (x0, y0) up to but not including (x1, y1), for a line that
    // the sink did not take. A driver may gather lines and hand them on later, in their
    // order, at the latest by flush().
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
    // The surface has another size or other pixels now (after a flush()).
    virtual void boundsChanged() {}
};

} // namespace gdi
