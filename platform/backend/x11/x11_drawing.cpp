#include "backend/x11/x11_drawing.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>

namespace backend::sdl {

namespace {
bool Fits(int v) {
    return v >= -32768 && v <= 32767;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The platform's segments go to the server as they are.
static_assert(sizeof(LineSegment) == sizeof(xcb_segment_t));
static_assert(offsetof(LineSegment, x0) == offsetof(xcb_segment_t, x1) &&
              offsetof(LineSegment, y0) == offsetof(xcb_segment_t, y1) &&
              offsetof(LineSegment, x1) == offsetof(xcb_segment_t, x2) &&
              offsetof(LineSegment, y1) == offsetof(xcb_segment_t, y2));

// A PolySegment request: three words of its own, two for each segment.
constexpr size_t kPolySegmentWords = 3;
} // namespace

X11Drawing::X11Drawing(Display* display, ::Window window)
    : connection_(XGetXCBConnection(display)), window_(static_cast<xcb_window_t>(window)) {
    const size_t words = xcb_get_setup(connection_)->maximum_request_length;
    maxSegments_ = words > kPolySegmentWords ? (words - kPolySegmentWords) / 2 : 1;
}

X11Drawing::~X11Drawing() {
    for (Pen& p : pens_)
        if (p.gc) xcb_free_gc(connection_, p.gc);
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
    const uint32_t pixel = rgb & 0xFFFFFF; // a 24-bit TrueColor pixel value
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
        p.gc = xcb_generate_id(connection_);
        // In the order of their mask bits.
        const uint32_t values[] = {pixel, 0 /* the server's thin lines */, XCB_LINE_STYLE_SOLID,
                                   XCB_CAP_STYLE_NOT_LAST, 0 /* no graphics exposures */};
        xcb_create_gc(connection_, p.gc, window_,
                      XCB_GC_FOREGROUND | XCB_GC_LINE_WIDTH | XCB_GC_LINE_STYLE | XCB_GC_CAP_STYLE |
                          XCB_GC_GRAPHICS_EXPOSURES,
                      values);
        p.clipped = false;
    } else {
        xcb_change_gc(connection_, p.gc, XCB_GC_FOREGROUND, &pixel);
    }
    p.pixel = pixel;
    p.used = ++draws_;
    return p;
}

void X11Drawing::clipTo(Pen& p, const PixelRect& clip) {
    if (p.clipped && SameRect(clip, p.clip)) return;
    const xcb_rectangle_t rect{static_cast<int16_t>(clip.x), static_cast<int16_t>(clip.y),
                               static_cast<uint16_t>(clip.width),
                               static_cast<uint16_t>(clip.height)};
    xcb_set_clip_rectangles(connection_, XCB_CLIP_ORDERING_YX_BANDED, p.gc, 0, 0, 1, &rect);
    p.clip = clip;
    p.clipped = true;
}

void X11Drawing::unclip(Pen& p) {
    if (!p.clipped) return;
    const uint32_t none = XCB_NONE;
    xcb_change_gc(connection_, p.gc, XCB_GC_CLIP_MASK, &none);
    p.clipped = false;
}

bool X11Drawing::lines(const LineSegment* lines, size_t count, const PixelRect& clip,
                       uint32_t rgb) {
    if (!Fits(clip.x) || !Fits(clip.y) || clip.width > 65535 || clip.height > 65535) return false;
    if (count == 0 || clip.width <= 0 || clip.height <= 0) return true; // nothing to draw
    Pen& p = pen(rgb);
    clipTo(p, clip);
    const auto* segments = reinterpret_cast<const xcb_segment_t*>(lines);
    for (size_t sent = 0; sent < count;) {
        const size_t part = std::min(count - sent, maxSegments_);
        xcb_poly_segment(connection_, window_, p.gc, static_cast<uint32_t>(part), segments + sent);
        sent += part;
    }
    return true;
}

bool X11Drawing::fill(const PixelRect& rect, uint32_t rgb) {
    if (!Fits(rect.x) || !Fits(rect.y) || rect.width > 65535 || rect.height > 65535) return false;
    if (rect.width <= 0 || rect.height <= 0) return true;
    Pen& p = pen(rgb);
    unclip(p); // the rectangle is already clipped
    const xcb_rectangle_t r{static_cast<int16_t>(rect.x), static_cast<int16_t>(rect.y),
                            static_cast<uint16_t>(rect.width), static_cast<uint16_t>(rect.height)};
    xcb_poly_fill_rectangle(connection_, window_, p.gc, 1, &r);
    return true;
}

} // namespace backend::sdl
