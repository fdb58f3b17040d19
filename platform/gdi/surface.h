// The drawing surface of one native window: its framebuffer, the tiles that changed
// since the last present, and the driver that draws into it.
#pragma once

#include "backend/backend.h"
#include "gdi/driver.h"
#include "gdi/tile_map.h"

#include <memory>
#include <vector>

namespace gdi {

class Surface {
  public:
    explicit Surface(backend::NativeWindowId id);
    ~Surface();

    backend::NativeWindowId id() const { return id_; }
    // Fetches the framebuffer again after the native window was moved or resized; the
    // whole frame counts as changed. True when the backend gave different pixels (a new
    // buffer or a new size), whose contents must be drawn again.
    bool refresh();
    const backend::Framebuffer& framebuffer() const { return framebuffer_; }
    Rect bounds() const { return Rect{0, 0, framebuffer_.width, framebuffer_.height}; }
    Driver& driver() { return *driver_; }
    // Puts another driver in place of the memory driver (a display server's drawing
    // driver, say); it draws into the same frame and marks the same tiles as it sees fit.
    void setDriver(std::unique_ptr<Driver> driver) { driver_ = std::move(driver); }
    TileMap& tiles() { return tiles_; }

    // Hands the changed parts to the backend; nothing when nothing changed.
    void present();

  private:
    backend::NativeWindowId id_;
    backend::Framebuffer framebuffer_;
    TileMap tiles_;
    std::unique_ptr<Driver> driver_;
    std::vector<backend::PixelRect> changed_;
};

} // namespace gdi
