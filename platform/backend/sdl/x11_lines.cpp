/*
 * Draws clipped lines with one graphics context, sending colour and clip only when they differ
 * from the last ones. draw() queues the line in Xlib's buffer and flush() pushes it out. The
 * colour is used directly as the pixel value, so the window's visual must store pixels as
 * 0xRRGGBB.
 */
#include "backend/sdl/x11_lines.h"

namespace backend::sdl {

namespace {
bool Fits(int v) {
    return v >= -32768 && v <= 32767;
}
} // namespace

X11Lines::X11Lines(Display* display, ::Window window) : display_(display), window_(window) {
    XGCValues values;
    // Agrees with the initial colour_, so a first line in black needs no XSetForeground.
    values.foreground = 0;
    values.line_width = 0; // the server's thin lines
    values.line_style = LineSolid;
    values.cap_style = CapNotLast;
    values.graphics_exposures = False;
    gc_ = XCreateGC(display_, window_,
                    GCForeground | GCLineWidth | GCLineStyle | GCCapStyle | GCGraphicsExposures,
                    &values);
}

X11Lines::~X11Lines() {
    XFreeGC(display_, gc_);
}

bool X11Lines::draw(int x0, int y0, int x1, int y1, const PixelRect& clip, uint32_t rgb) {
    // Checked before the context is touched, so a refused line leaves colour and clip as they
    // were.
    if (!Fits(x0) || !Fits(y0) || !Fits(x1) || !Fits(y1)) return false;
    if (clip.width <= 0 || clip.height <= 0) return true; // nothing to draw
    const unsigned long colour = rgb & 0xFFFFFF;          // a 24-bit TrueColor pixel value
    if (colour != colour_) {
        XSetForeground(display_, gc_, colour);
        colour_ = colour;
    }
    // clipSet_ is false only until the first line drawn; from then on clip_ mirrors the context's
    // clip.
    if (!clipSet_ || clip.x != clip_.x || clip.y != clip_.y || clip.width != clip_.width ||
        clip.height != clip_.height) {
        XRectangle rect{static_cast<short>(clip.x), static_cast<short>(clip.y),
                        static_cast<unsigned short>(clip.width),
                        static_cast<unsigned short>(clip.height)};
        XSetClipRectangles(display_, gc_, 0, 0, &rect, 1, YXBanded);
        clip_ = clip;
        clipSet_ = true;
    }
    XDrawLine(display_, window_, gc_, x0, y0, x1, y1);
    pending_ = true;
    return true;
}

void X11Lines::flush() {
    if (pending_) {
        XFlush(display_);
        pending_ = false;
    }
}

} // namespace backend::sdl
