// The driver that rasterises into a framebuffer in memory and marks the tiles it
// touches. A line that the backend can have the display server draw on the screen by
// itself goes into the framebuffer too but marks no tiles: a few line requests cost far
// less than presenting the tiles a long line crosses.
#pragma once

#include "backend/backend.h"
#include "gdi/driver.h"
#include "gdi/tile_map.h"

namespace gdi {

class MemoryDriver final : public Driver {
  public:
    MemoryDriver(backend::NativeWindowId id, const backend::Framebuffer& framebuffer,
                 TileMap& tiles)
        : id_(id), framebuffer_(framebuffer), tiles_(tiles) {}

    void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip,
              uint32_t rgb) override;
    void fill(const Rect& rect, uint32_t rgb) override;
    void setPixel(int x, int y, uint32_t rgb) override;
    uint32_t pixel(int x, int y) override;
    void alphaMask(int x, int y, const uint8_t* alpha, int width, int height, int pitch,
                   uint32_t rgb, const Rect& clip) override;
    void blit(int x, int y, const uint32_t* pixels, const uint8_t* opaque, int width, int height,
              int pitch, const Rect& clip) override;

  private:
    Rect bounds() const { return Rect{0, 0, framebuffer_.width, framebuffer_.height}; }
    uint32_t* at(int x, int y) { return framebuffer_.pixels + size_t(y) * framebuffer_.pitch + x; }

    backend::NativeWindowId id_;
    const backend::Framebuffer& framebuffer_; // owned by the surface, refreshed there
    TileMap& tiles_;
};

} // namespace gdi
