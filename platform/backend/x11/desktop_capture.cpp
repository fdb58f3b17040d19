/*
 * Reads pixels from the X server and stores them as 0x00RRGGBB words in the caller's framebuffer.
 * A desktop capture is a window capture of the root; that checks place, visibility and visual,
 * then hands the clipped size to ReadPixels, which fetches the image and converts it. ReadPixels
 * can also be called directly, but then clips to the target only.
 */
#include "backend/x11/desktop_capture.h"

#include "backend/x11/x11_error_trap.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace backend::sdl {

namespace {

// Scales a masked channel value to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // With an empty mask the shift below would be the full width of the type, which is undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<uint32_t>(value >> (bits - 8));
    // Scaling by the channel's maximum makes full intensity 255: for 5 bits, 31 gives 255 and 16
    // gives 131.
    return static_cast<uint32_t>((value * 255) / ((1ul << bits) - 1));
}

void CopyImage(XImage* image, const Framebuffer& target) {
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->byte_order == LSBFirst;
    for (int row = 0; row < image->height; ++row) {
        // The target's pitch counts pixels, while the image's bytes_per_line counts bytes.
        uint32_t* out = target.pixels + static_cast<size_t>(row) * target.pitch;
        if (direct) {
            const auto* in =
                reinterpret_cast<const uint32_t*>(image->data + row * image->bytes_per_line);
            // The top byte belongs to no colour mask and may hold anything, so it is cleared.
            for (int col = 0; col < image->width; ++col)
                out[col] = in[col] & 0xFFFFFF;
            continue;
        }
        for (int col = 0; col < image->width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            out[col] = Channel(pixel, image->red_mask) << 16 |
                       Channel(pixel, image->green_mask) << 8 | Channel(pixel, image->blue_mask);
        }
    }
}

} // namespace

bool ReadPixels(Display* display, Drawable drawable, int x, int y, int width, int height,
                const Framebuffer& target) {
    if (!display || !target.pixels) return false;
    width = std::min(width, target.width);
    height = std::min(height, target.height);
    if (width <= 0 || height <= 0) return false;
    X11ErrorTrap trap(display);
    XImage* image = XGetImage(display, drawable, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    CopyImage(image, target);
    XDestroyImage(image);
    return !trap.failed();
}

bool CaptureWindow(Display* display, ::Window source, int x, int y, const Framebuffer& target) {
    if (!display || !target.pixels) return false;
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, source, &attributes) || trap.failed()) return false;
    // Only the part that lies on the window can be read, and only while it is viewable.
    const int width = std::min(target.width, attributes.width - x);
    // With a window 600 high, y = 500 and a target of 200 rows, 100 rows are read; the target's
    // other rows stay untouched.
    const int height = std::min(target.height, attributes.height - y);
    // A negative origin is refused, not clipped.
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return false;
    if (attributes.map_state != IsViewable) return false;
    // In the other classes a pixel has no separate red, green and blue fields for the masks to
    // pick out.
    if (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)
        return false;
    return ReadPixels(display, source, x, y, width, height, target) && !trap.failed();
}

bool CaptureDesktop(Display* display, int x, int y, const Framebuffer& target) {
    // The null test must come first, as DefaultRootWindow reads the display structure.
    return display && CaptureWindow(display, DefaultRootWindow(display), x, y, target);
}

} // namespace backend::sdl
