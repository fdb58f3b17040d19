/*
 * Draws with a single graphics context and remembers the colour and clip last given to it, so that
 * unchanged ones cost no request. line() sets the clip and fill() removes it; both mark output as
 * pending for flush(). A false result means that nothing was drawn. Colours go out as raw pixel
 * values, which is right only on windows that DirectColour() accepts.
 */
#include "backend/sdl/x11_drawing.h"

#include <X11/Xutil.h>

namespace backend::sdl {

namespace {
// Protocol coordinates are signed 16-bit; 32768 would wrap to -32768 and draw somewhere else.
bool Fits(int v) {
    return v >= -32768 && v <= 32767;
}
} // namespace

X11Drawing::X11Drawing(Display* display, ::Window window) : display_(display), window_(window) {
    XGCValues values;
    // Must match the initial colour_ of 0, because colour() skips the request when the two agree.
    values.foreground = 0;
    values.line_width = 0; // the server's thin lines
    values.line_style = LineSolid;
    values.cap_style = CapNotLast;
    values.graphics_exposures = False;
    gc_ = XCreateGC(display_, window_,
                    GCForeground | GCLineWidth | GCLineStyle | GCCapStyle | GCGraphicsExposures,
                    &values);
}

X11Drawing::~X11Drawing() {
    XFreeGC(display_, gc_);
}

bool X11Drawing::DirectColour(Display* display, ::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return false;
    const Visual* v = attributes.visual;
    // SDL gives DirectColor visuals an identity colour ramp, so their pixel values are
    // the colours as well.
    return (attributes.depth == 24 || attributes.depth == 32) &&
           (v->c_class == TrueColor || v->c_class == DirectColor) && v->red_mask == 0xFF0000 &&
           v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
}

void X11Drawing::colour(uint32_t rgb) {
    // The top byte is dropped, so 0xFF123456 and 0x123456 count as the same colour.
    const unsigned long value = rgb & 0xFFFFFF; // a 24-bit TrueColor pixel value
    if (value != colour_) {
        XSetForeground(display_, gc_, value);
        colour_ = value;
    }
}

bool X11Drawing::line(int x0, int y0, int x1, int y1, const PixelRect& clip, uint32_t rgb) {
    if (!Fits(x0) || !Fits(y0) || !Fits(x1) || !Fits(y1)) return false;
    if (clip.width <= 0 || clip.height <= 0) return true; // nothing to draw
    colour(rgb);
    // clipSet_ has to be tested as well: after a fill(), clip_ still holds the old rectangle
    // although the context has no clip.
    if (!clipSet_ || clip.x != clip_.x || clip.y != clip_.y || clip.width != clip_.width ||
        clip.height != clip_.height) {
        XRectangle rect{static_cast<short>(clip.x), static_cast<short>(clip.y),
                        static_cast<unsigned short>(clip.width),
                        static_cast<unsigned short>(clip.height)};
        XSetClipRectangles(display_, gc_, 0, 0, &rect, 1, YXBanded);
        clip_ = clip;
        clipSet_ = true;
    }
    // Xlib gathers the lines of one colour and clip into one PolySegment request.
    XDrawLine(display_, window_, gc_, x0, y0, x1, y1);
    pending_ = true;
    return true;
}

bool X11Drawing::fill(const PixelRect& rect, uint32_t rgb) {
    // Sizes are unsigned 16-bit in the protocol, hence a higher limit than for positions.
    if (!Fits(rect.x) || !Fits(rect.y) || rect.width > 65535 || rect.height > 65535) return false;
    if (rect.width <= 0 || rect.height <= 0) return true;
    colour(rgb);
    // A clip left by line() would cut the fill. Clearing clipSet_ makes the next line() send its
    // clip again, even an unchanged one.
    if (clipSet_) { // the rectangle is already clipped
        XSetClipMask(display_, gc_, None);
        clipSet_ = false;
    }
    XFillRectangle(display_, window_, gc_, rect.x, rect.y, static_cast<unsigned>(rect.width),
                   static_cast<unsigned>(rect.height));
    pending_ = true;
    return true;
}

void X11Drawing::flush() {
    // Calls with nothing new drawn cost no write to the server.
    if (pending_) {
        XFlush(display_);
        pending_ = false;
    }
}

} // namespace backend::sdl
