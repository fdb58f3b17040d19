#include "gdi/server_driver.h"

#include "gdi/surface.h"

namespace gdi {

namespace {

backend::PixelRect PixelRectOf(const Rect& r) {
    return backend::PixelRect{r.left, r.top, r.width(), r.height()};
}

// Display servers take 16-bit coordinates.
bool Fits(int64_t v) {
    return v >= -32767 && v <= 32767;
}

} // namespace

ServerDriver::ServerDriver(Surface& surface)
    : surface_(surface), memory_(surface.framebuffer(), surface.tiles()) {}

template <typename DrawInMemory> void ServerDriver::followServer(DrawInMemory draw) {
    if (surface_.mirrored()) {
        surface_.makeCurrent();
        draw();
    } else {
        surface_.noteServerOnlyDrawing();
    }
}

void ServerDriver::line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip,
                        uint32_t rgb) {
    const Rect visible = Intersect(clip, surface_.bounds());
    if (visible.empty()) return;
    if (Fits(x0) && Fits(y0) && Fits(x1) && Fits(y1) &&
        backend::current().serverLine(surface_.id(), int(x0), int(y0), int(x1), int(y1),
                                      PixelRectOf(visible), rgb)) {
        followServer([&] { memory_.drawLine(x0, y0, x1, y1, visible, rgb, false); });
        return;
    }
    surface_.makeCurrent();
    memory_.drawLine(x0, y0, x1, y1, visible, rgb, true);
}

void ServerDriver::fill(const Rect& rect, uint32_t rgb) {
    const Rect r = Intersect(rect, surface_.bounds());
    if (r.empty()) return;
    if (backend::current().serverFill(surface_.id(), PixelRectOf(r), rgb)) {
        followServer([&] { memory_.drawFill(r, rgb, false); });
        return;
    }
    surface_.makeCurrent();
    memory_.drawFill(r, rgb, true);
}

void ServerDriver::setPixel(int x, int y, uint32_t rgb) {
    surface_.makeCurrent();
    memory_.setPixel(x, y, rgb);
}

uint32_t ServerDriver::pixel(int x, int y) {
    surface_.makeCurrent();
    return memory_.pixel(x, y);
}

void ServerDriver::alphaMask(int x, int y, const uint8_t* alpha, int width, int height, int pitch,
                             uint32_t rgb, const Rect& clip) {
    surface_.makeCurrent();
    memory_.alphaMask(x, y, alpha, width, height, pitch, rgb, clip);
}

void ServerDriver::blit(int x, int y, const uint32_t* pixels, const uint8_t* opaque, int width,
                        int height, int pitch, const Rect& clip) {
    surface_.makeCurrent();
    memory_.blit(x, y, pixels, opaque, width, height, pitch, clip);
}

} // namespace gdi
