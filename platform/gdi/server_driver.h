// The driver of a window whose lines and fills the display server draws itself: they go
// out as drawing requests, and into the framebuffer only while the surface needs it up to
// date. Everything else (text, icons, single pixels, reads) works on the framebuffer,
// brought up to date from the screen first, and is presented as usual.
//
// Lines are gathered while they share a colour and a clip, and each such run goes to the
// backend as one request: a tick of the saver is two runs (the new copies, the old ones
// painted over), not 24 calls through the backend and the display library. A run ends at
// the first line of another colour or clip, at any other drawing and at flush(), so the
// server draws everything in the order the platform drew it. The lines after the first of
// a run are taken by the sink (see driver.h), in the caller, without a call.
#pragma once

#include "gdi/driver.h"
#include "gdi/memory_driver.h"

#include <vector>

namespace gdi {

class Surface;

class ServerDriver final : public Driver {
  public:
    explicit ServerDriver(Surface& surface);

    void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip,
              uint32_t rgb) override;
    void fill(const Rect& rect, uint32_t rgb) override;
    void setPixel(int x, int y, uint32_t rgb) override;
    uint32_t pixel(int x, int y) override;
    void alphaMask(int x, int y, const uint8_t* alpha, int width, int height, int pitch,
                   uint32_t rgb, const Rect& clip) override;
    void blit(int x, int y, const uint32_t* pixels, const uint8_t* opaque, int width, int height,
              int pitch, const Rect& clip) override;
    void flush() override;
    void boundsChanged() override;

  private:
    void closeSink();
    [[gnu::noinline]] void takeClip(const Rect& clip);
    [[gnu::noinline]] void startRun(uint32_t rgb);
    [[gnu::noinline]] void drawBeyondServer(int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                            uint32_t rgb);
    // After the server drew: into memory as well when the surface is mirrored, else
    // memory is stale from now on.
    template <typename DrawInMemory> void followServer(DrawInMemory draw);

    Surface& surface_;
    MemoryDriver memory_;
    // The run of lines not yet handed on (the first `runLength_` of `run_`, and while the
    // sink is open the lines it took after them), with its colour and clip; `sending_` holds
    // a run while it is handed on. Both vectors keep their size: the sink writes into it.
    std::vector<backend::LineSegment> run_;
    size_t runLength_ = 0;
    std::vector<backend::LineSegment> sending_;
    uint32_t runRgb_ = 0;
    Rect runClip_{};
    // The clip of the last line and what of it lies on the surface, kept until the surface
    // changes its size.
    Rect clipAsked_{}, clipVisible_{};
    bool clipKnown_ = false;
};

} // namespace gdi
