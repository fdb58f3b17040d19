/*
 * Draws lines, fills, single pixels, alpha masks and images into the framebuffer as 0xRRGGBB
 * words. Each drawing method first cuts its work down to the framebuffer, so the loops can write
 * without testing coordinates, and then marks the touched tiles for presenting; lines and fills
 * leave that to `mark`. The framebuffer is a reference refreshed by its owner, so its pixel
 * pointer is tested on every call.
 */
#include "gdi/memory_driver.h"

#include "gdi/line_raster.h"

namespace gdi {

void MemoryDriver::drawLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip,
                            uint32_t rgb, bool mark) {
    if (!framebuffer_.pixels) return;
    LineSpan span = ClipLine(x0, y0, x1, y1, Intersect(clip, bounds()));
    if (span.count == 0) return;
    uint32_t* pixels = framebuffer_.pixels;
    const int pitch = framebuffer_.pitch;
    if (!mark) {
        WalkLine(span, [&](int x, int y) { pixels[size_t(y) * pitch + x] = rgb; });
        return;
    }
    // Marking pixel by pixel leaves alone the tiles that a slanted line's bounding box holds but
    // the line never enters.
    WalkLine(span, [&](int x, int y) {
        pixels[size_t(y) * pitch + x] = rgb;
        tiles_.mark(x, y);
    });
}

void MemoryDriver::drawFill(const Rect& rect, uint32_t rgb, bool mark) {
    Rect r = Intersect(rect, bounds());
    if (r.empty() || !framebuffer_.pixels) return;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = at(r.left, y);
        for (int x = 0; x < r.width(); ++x)
            row[x] = rgb;
    }
    if (mark) tiles_.markRect(r);
}

void MemoryDriver::setPixel(int x, int y, uint32_t rgb) {
    if (!framebuffer_.pixels || !bounds().contains(x, y)) return;
    *at(x, y) = rgb;
    tiles_.mark(x, y);
}

uint32_t MemoryDriver::pixel(int x, int y) {
    // Outside the framebuffer the answer is 0, the same as for a black pixel.
    if (!framebuffer_.pixels || !bounds().contains(x, y)) return 0;
    return *at(x, y);
}

void MemoryDriver::alphaMask(int x, int y, const uint8_t* alpha, int width, int height, int pitch,
                             uint32_t rgb, const Rect& clip) {
    // Cutting to the mask's own rectangle keeps px - x and py - y inside it. With x = -3 the first
    // visible column is 0 and reads mask column 3.
    Rect r = Intersect(Intersect(clip, bounds()), Rect{x, y, x + width, y + height});
    if (r.empty() || !framebuffer_.pixels) return;
    const uint32_t sr = (rgb >> 16) & 0xFF, sg = (rgb >> 8) & 0xFF, sb = rgb & 0xFF;
    for (int py = r.top; py < r.bottom; ++py) {
        const uint8_t* src = alpha + size_t(py - y) * pitch;
        uint32_t* dst = at(0, py);
        for (int px = r.left; px < r.right; ++px) {
            uint32_t a = src[px - x];
            if (a == 0) continue;
            if (a == 255) {
                dst[px] = rgb;
                continue;
            }
            uint32_t d = dst[px];
            uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            // Adding 127 rounds to the nearest value: 200 over 101 at alpha 128 gives 38427 + 127
            // = 38554, and so 151, where plain division would give 150.
            dr = (sr * a + dr * (255 - a) + 127) / 255;
            dg = (sg * a + dg * (255 - a) + 127) / 255;
            db = (sb * a + db * (255 - a) + 127) / 255;
            dst[px] = (dr << 16) | (dg << 8) | db;
        }
    }
    tiles_.markRect(r);
}

void MemoryDriver::blit(int x, int y, const uint32_t* pixels, const uint8_t* opaque, int width,
                        int height, int pitch, const Rect& clip) {
    Rect r = Intersect(Intersect(clip, bounds()), Rect{x, y, x + width, y + height});
    if (r.empty() || !framebuffer_.pixels) return;
    for (int py = r.top; py < r.bottom; ++py) {
        size_t srcRow = size_t(py - y) * pitch;
        uint32_t* dst = at(0, py);
        for (int px = r.left; px < r.right; ++px) {
            size_t s = srcRow + (px - x);
            // One index serves both arrays, so the mask must have the same pitch as the pixels. A
            // null mask draws everything.
            if (!opaque || opaque[s]) dst[px] = pixels[s] & 0xFFFFFF;
        }
    }
    tiles_.markRect(r);
}

} // namespace gdi
