// The drawing surface of one native window: its framebuffer, the tiles that changed
// since the last present, and the driver that draws into it.
//
// The lines and fills of a window that the display server draws itself (the saver
// window on X11) go to the server alone while nothing needs the framebuffer; the
// framebuffer is then stale. It is brought up to date from the screen, and kept so by
// drawing into it as well, only while something needs it: another window of the program
// covering part of this one (so that the covered part can be shown again when it goes),
// pixels drawn or read by the platform itself, or an exposure that memory must repair.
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
    // The pixels in memory; none yet on a server-drawn surface that nothing has read.
    const backend::Framebuffer& framebuffer() const { return framebuffer_; }
    Rect bounds() const { return Rect{0, 0, width_, height_}; }
    Driver& driver() { return *driver_; }
    // Puts another driver in place of the surface's own.
    void setDriver(std::unique_ptr<Driver> driver) { driver_ = std::move(driver); }
    TileMap& tiles() { return tiles_; }

    // Hands the changed parts to the backend; nothing when nothing changed.
    void present();

    // ---- server-drawn surfaces (nothing changes for the others)
    bool serverDrawn() const { return server_; }
    // Whether another window of the program covers part of this one. While it does, the
    // framebuffer is kept up to date; after it went, it is kept until the exposure that
    // follows has shown the uncovered part again from memory.
    void setCovered(bool covered);
    // The native window's pixels on the screen were lost. Marks the whole frame for the
    // next present and answers true when memory holds them; false when it does not (a
    // server-drawn surface whose framebuffer is stale): the window must paint again.
    bool exposed();
    // Used by the server driver. Whether the server's drawing must go into the framebuffer
    // as well: while the surface is covered, or while changed tiles wait to be presented
    // (a present must not put older pixels over what the server drew since).
    bool mirrored() const { return kept_ || tiles_.any(); }
    // The server drew what the framebuffer does not have.
    void noteServerOnlyDrawing() { stale_ = true; }
    // Makes the framebuffer (when there is none yet) and brings it up to date.
    void makeCurrent();

  private:
    backend::NativeWindowId id_;
    backend::Framebuffer framebuffer_;
    int width_ = 0, height_ = 0;
    TileMap tiles_;
    std::unique_ptr<Driver> driver_;
    std::vector<backend::PixelRect> changed_;
    bool server_ = false;
    bool stale_ = false;          // the screen shows what the framebuffer lacks
    bool kept_ = false;           // the framebuffer is kept up to date
    bool releasePending_ = false; // kept until the next exposure
};

} // namespace gdi
