/*
 * Picks one of three ways to show the framebuffer when the picture is built. Where the server's
 * image has the framebuffer's layout and size, the image points straight at it; otherwise each
 * changed part is first converted, by copying whole words or pixel by pixel through Xlib. Drawing
 * goes into the framebuffer, then put() clips the changed parts, converts them if needed and
 * queues them without flushing.
 */
#include "backend/x11/x11_picture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

namespace backend::sdl {

namespace {

// A colour channel (0..255) at the place and width of its mask.
unsigned long Channel(uint32_t value, unsigned long mask) {
    // With no bits set the shift below would be the type's full width, which is undefined.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // 255 in a 5-bit mask 0xF800 becomes 31, then 0xF800 once shifted by 11; in a 10-bit mask it
    // becomes 1020.
    const unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
    return (scaled << shift) & mask;
}

} // namespace

X11Picture::X11Picture(Display* display, Visual* visual, int depth, int width, int height,
                       int scale)
    : display_(display), width_(width), height_(height), scale_(std::max(scale, 1)) {
    pixels_.assign(static_cast<size_t>(width) * height, 0);
    redMask_ = visual->red_mask;
    greenMask_ = visual->green_mask;
    blueMask_ = visual->blue_mask;
    const bool littleEndian = std::endian::native == std::endian::little;
    // The image takes the server's byte order, so words stored in the program's own order fit only
    // if the two agree.
    const bool sameOrder = (ImageByteOrder(display) == LSBFirst) == littleEndian;
    const int outWidth = width * scale_, outHeight = height * scale_;
    image_ = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, outWidth, outHeight, 32, 0);
    if (!image_) return;
    words_ = image_->bits_per_pixel == 32 && sameOrder && redMask_ == 0xFF0000 &&
             greenMask_ == 0xFF00 && blueMask_ == 0xFF;
    direct_ = words_ && scale_ == 1;
    if (direct_) {
        image_->data = reinterpret_cast<char*>(pixels_.data());
    } else {
        // Xlib pads each line to 32 bits: three 16-bit pixels take 8 bytes, not 6.
        out_.assign((static_cast<size_t>(image_->bytes_per_line) * outHeight + 3) / 4, 0);
        image_->data = reinterpret_cast<char*>(out_.data());
    }
}

X11Picture::~X11Picture() {
    if (!image_) return;
    // XDestroyImage would free this memory too.
    image_->data = nullptr; // the vectors own the pixels
    XDestroyImage(image_);
}

void X11Picture::convert(const PixelRect& part) {
    // Reached only with a scale above 1, as put() skips the conversion for a direct picture.
    if (words_) {
        // The framebuffer's words, only doubled.
        const size_t stride = static_cast<size_t>(image_->bytes_per_line) / 4;
        for (int y = part.y; y < part.y + part.height; ++y) {
            const uint32_t* from = pixels_.data() + static_cast<size_t>(y) * width_;
            uint32_t* row = out_.data() + static_cast<size_t>(y) * scale_ * stride;
            for (int x = part.x; x < part.x + part.width; ++x)
                std::fill_n(row + x * scale_, scale_, from[x]);
            for (int copy = 1; copy < scale_; ++copy)
                std::copy_n(row + part.x * scale_, part.width * scale_,
                            row + copy * stride + part.x * scale_);
        }
        return;
    }
    for (int y = part.y; y < part.y + part.height; ++y) {
        const uint32_t* from = pixels_.data() + static_cast<size_t>(y) * width_;
        for (int x = part.x; x < part.x + part.width; ++x) {
            const uint32_t rgb = from[x];
            const unsigned long value = Channel((rgb >> 16) & 0xFF, redMask_) |
                                        Channel((rgb >> 8) & 0xFF, greenMask_) |
                                        Channel(rgb & 0xFF, blueMask_);
            for (int dy = 0; dy < scale_; ++dy)
                for (int dx = 0; dx < scale_; ++dx)
                    XPutPixel(image_, x * scale_ + dx, y * scale_ + dy, value);
        }
    }
}

void X11Picture::put(::Window window, GC gc, const std::vector<PixelRect>& changed) {
    if (!image_) return;
    std::vector<PixelRect> parts = changed;
    if (parts.empty()) parts.push_back({0, 0, width_, height_});
    for (const PixelRect& r : parts) {
        // convert() indexes both buffers unchecked, so it relies on this clipping: x -2 with width
        // 5 becomes x 0 with width 3.
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, width_), y1 = std::min(r.y + r.height, height_);
        if (x1 <= x0 || y1 <= y0) continue;
        const PixelRect part{x0, y0, x1 - x0, y1 - y0};
        if (!direct_) convert(part);
        XPutImage(display_, window, gc, image_, x0 * scale_, y0 * scale_, x0 * scale_, y0 * scale_,
                  unsigned(part.width * scale_), unsigned(part.height * scale_));
    }
}

} // namespace backend::sdl
