// The driver that rasterises into a framebuffer in memory and marks the tiles it
// touches, so that presenting sends what changed.
#pragma once

#include "backend/backend.h"
#include "gdi/driver.h"
#include "gdi/tile_map.h"

namespace gdi {

class MemoryDriver final : public Driver {
  public:
    MemoryDriver(const backend::Framebuffer& framebuffer, TileMap& tiles)
        : framebuffer_(framebuffer), tiles_(tiles) {}

    void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip,
              uint32_t rgb) override {
        drawLine(x0, y0, x1, y1, clip, rgb, true);
    }
    void fill(const Rect& rect, uint32_t rgb) override { drawFill(rect, rgb, true); }
    void setPixel(int x, int y, uint32_t rgb) override;
    uint32_t pixel(int x, int y) override;
    void alphaMask(int x, int y, const uint8_t* alpha, int width, int height, int pitch,
                   uint32_t rgb, const Rect& clip) override;
    void blit(int x, int y, const uint32_t* pixels, const uint8_t* opaque, int width, int height,
              int pitch, const Rect& clip) override;

    // A line or fill that the display server shows by itself: into the framebuffer, with
    // the tiles marked only when `mark` is set.
    void drawLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip, uint32_t rgb,
                  bool mark);
    void drawFill(const Rect& rect, uint32_t rgb, bool mark);

  private:
    Rect bounds() const { return Rect{0, 0, framebuffer_.width, framebuffer_.height}; }
    uint32_t* at(int x, int y) { return framebuffer_.pixels + size_t(y) * framebuffer_.pitch + x; }

    const backend::Framebuffer& framebuffer_; // owned by the surface, refreshed there
    TileMap& tiles_;
};

} // namespace gdi
