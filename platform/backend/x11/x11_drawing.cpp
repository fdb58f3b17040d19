#include "backend/x11/x11_drawing.h"

#include <X11/Xutil.h>

#include <cstddef>

namespace backend::sdl {

namespace {
bool Fits(int v) {
    return v >= -32768 && v <= 32767;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The platform's segments go to Xlib as they are.
static_assert(sizeof(LineSegment) == sizeof(XSegment));
static_assert(offsetof(LineSegment, x0) == offsetof(XSegment, x1) &&
              offsetof(LineSegment, y0) == offsetof(XSegment, y1) &&
              offsetof(LineSegment, x1) == offsetof(XSegment, x2) &&
              offsetof(LineSegment, y1) == offsetof(XSegment, y2));
} // namespace

X11Drawing::X11Drawing(Display* display, ::Window window) : display_(display), window_(window) {}

X11Drawing::~X11Drawing() {
    for (Pen& p : pens_)
        if (p.gc) XFreeGC(display_, p.gc);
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

X11Drawing::Pen& X11Drawing::pen(uint32_t rgb) {
    const unsigned long pixel = rgb & 0xFFFFFF; // a 24-bit TrueColor pixel value
    Pen* oldest = &pens_[0];
    for (Pen& p : pens_) {
        if (p.gc && p.pixel == pixel) {
            p.used = ++draws_;
            return p;
        }
        if (!p.gc || (oldest->gc && p.used < oldest->used)) oldest = &p;
    }
    Pen& p = *oldest;
    if (!p.gc) {
        XGCValues values;
        values.foreground = pixel;
        values.line_width = 0; // the server's thin lines
        values.line_style = LineSolid;
        values.cap_style = CapNotLast;
        values.graphics_exposures = False;
        p.gc = XCreateGC(
            display_, window_,
            GCForeground | GCLineWidth | GCLineStyle | GCCapStyle | GCGraphicsExposures, &values);
        p.clipped = false;
    } else {
        XSetForeground(display_, p.gc, pixel);
    }
    p.pixel = pixel;
    p.used = ++draws_;
    return p;
}

void X11Drawing::clipTo(Pen& p, const PixelRect& clip) {
    if (p.clipped && SameRect(clip, p.clip)) return;
    XRectangle rect{static_cast<short>(clip.x), static_cast<short>(clip.y),
                    static_cast<unsigned short>(clip.width),
                    static_cast<unsigned short>(clip.height)};
    XSetClipRectangles(display_, p.gc, 0, 0, &rect, 1, YXBanded);
    p.clip = clip;
    p.clipped = true;
}

void X11Drawing::unclip(Pen& p) {
    if (!p.clipped) return;
    XSetClipMask(display_, p.gc, None);
    p.clipped = false;
}

bool X11Drawing::lines(const LineSegment* lines, size_t count, const PixelRect& clip,
                       uint32_t rgb) {
    if (!Fits(clip.x) || !Fits(clip.y) || clip.width > 65535 || clip.height > 65535) return false;
    if (count == 0 || clip.width <= 0 || clip.height <= 0) return true; // nothing to draw
    Pen& p = pen(rgb);
    clipTo(p, clip);
    // Xlib splits a run longer than a request may be.
    XDrawSegments(display_, window_, p.gc,
                  const_cast<XSegment*>(reinterpret_cast<const XSegment*>(lines)),
                  static_cast<int>(count));
    pending_ = true;
    return true;
}

bool X11Drawing::fill(const PixelRect& rect, uint32_t rgb) {
    if (!Fits(rect.x) || !Fits(rect.y) || rect.width > 65535 || rect.height > 65535) return false;
    if (rect.width <= 0 || rect.height <= 0) return true;
    Pen& p = pen(rgb);
    unclip(p); // the rectangle is already clipped
    XFillRectangle(display_, window_, p.gc, rect.x, rect.y, static_cast<unsigned>(rect.width),
                   static_cast<unsigned>(rect.height));
    pending_ = true;
    return true;
}

void X11Drawing::flush() {
    if (pending_) {
        XFlush(display_);
        pending_ = false;
    }
}

} // namespace backend::sdl
