#include "backend/x11/x11_drawing.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace backend::sdl {

namespace {
bool Fits(int v) {
    return v >= -32768 && v <= 32767;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The core requests the drawing makes, by their opcodes.
constexpr uint8_t kCreateGC = 55, kChangeGC = 56, kSetClipRectangles = 59, kFreeGC = 60,
                  kPolySegment = 66, kPolyFillRectangle = 70;

// A rectangle as the protocol has it: two words.
struct WireRectangle {
    int16_t x, y;
    uint16_t width, height;
};
static_assert(sizeof(WireRectangle) == 8);

WireRectangle WireOf(const PixelRect& r) {
    return {static_cast<int16_t>(r.x), static_cast<int16_t>(r.y), static_cast<uint16_t>(r.width),
            static_cast<uint16_t>(r.height)};
}

// The platform's segments go to the server as they are: four 16-bit coordinates, two words.
static_assert(sizeof(LineSegment) == 8);
static_assert(offsetof(LineSegment, x0) == 0 && offsetof(LineSegment, y0) == 2 &&
              offsetof(LineSegment, x1) == 4 && offsetof(LineSegment, y1) == 6);

// PolySegment and PolyFillRectangle: three words of their own, two for each shape.
constexpr size_t kShapesHeaderWords = 3;
} // namespace

X11Drawing::X11Drawing(X11RequestQueue& queue, ::Window window)
    : queue_(queue), window_(static_cast<xcb_window_t>(window)) {
    maxSegments_ = (queue_.maxWords() - kShapesHeaderWords) / 2;
}

X11Drawing::~X11Drawing() {
    for (Pen& p : pens_)
        if (p.gc)
            if (uint32_t* words = queue_.request(kFreeGC, 0, 2)) words[0] = p.gc;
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

X11Drawing::Pen* X11Drawing::pen(uint32_t rgb) {
    const uint32_t pixel = rgb & 0xFFFFFF; // a 24-bit TrueColor pixel value
    // A tick draws in one colour and paints over in black: one of the last two pens.
    for (Pen* p : recent_)
        if (p && p->pixel == pixel) return used(*p);
    for (Pen& p : pens_)
        if (p.pixel == pixel && p.gc) return used(p);
    Pen* oldest = &pens_[0];
    for (Pen& p : pens_)
        if (!p.gc || (oldest->gc && p.used < oldest->used)) oldest = &p;
    Pen& p = *oldest;
    if (!p.gc) {
        const xcb_gcontext_t gc = xcb_generate_id(queue_.connection());
        uint32_t* words = queue_.request(kCreateGC, 0, 9);
        if (!words) return nullptr;
        words[0] = gc;
        words[1] = window_;
        words[2] = XCB_GC_FOREGROUND | XCB_GC_LINE_WIDTH | XCB_GC_LINE_STYLE | XCB_GC_CAP_STYLE |
                   XCB_GC_GRAPHICS_EXPOSURES;
        // The values in the order of their mask bits.
        words[3] = pixel;
        words[4] = 0; // the server's thin lines
        words[5] = XCB_LINE_STYLE_SOLID;
        words[6] = XCB_CAP_STYLE_NOT_LAST;
        words[7] = 0; // no graphics exposures
        p.gc = gc;
        p.clipped = false;
    } else {
        uint32_t* words = queue_.request(kChangeGC, 0, 4);
        if (!words) return nullptr;
        words[0] = p.gc;
        words[1] = XCB_GC_FOREGROUND;
        words[2] = pixel;
    }
    p.pixel = pixel;
    return used(p);
}

X11Drawing::Pen* X11Drawing::used(Pen& p) {
    p.used = ++draws_;
    if (recent_[0] != &p) {
        recent_[1] = recent_[0];
        recent_[0] = &p;
    }
    return &p;
}

bool X11Drawing::clipTo(Pen& p, const PixelRect& clip) {
    if (p.clipped && SameRect(clip, p.clip)) return true;
    uint32_t* words = queue_.request(kSetClipRectangles, XCB_CLIP_ORDERING_YX_BANDED, 5);
    if (!words) return false;
    words[0] = p.gc;
    words[1] = 0; // the clip's origin, (0, 0)
    const WireRectangle rect = WireOf(clip);
    std::memcpy(words + 2, &rect, sizeof rect);
    p.clip = clip;
    p.clipped = true;
    return true;
}

bool X11Drawing::unclip(Pen& p) {
    if (!p.clipped) return true;
    uint32_t* words = queue_.request(kChangeGC, 0, 4);
    if (!words) return false;
    words[0] = p.gc;
    words[1] = XCB_GC_CLIP_MASK;
    words[2] = XCB_NONE;
    p.clipped = false;
    return true;
}

bool X11Drawing::lines(const LineSegment* lines, size_t count, const PixelRect& clip,
                       uint32_t rgb) {
    if (!Fits(clip.x) || !Fits(clip.y) || clip.width > 65535 || clip.height > 65535) return false;
    if (count == 0 || clip.width <= 0 || clip.height <= 0) return true; // nothing to draw
    Pen* p = pen(rgb);
    if (!p || !clipTo(*p, clip)) return false;
    for (size_t sent = 0; sent < count;) {
        const size_t part = std::min(count - sent, maxSegments_);
        uint32_t* words = queue_.request(kPolySegment, 0, kShapesHeaderWords + 2 * part);
        if (!words) return false;
        words[0] = window_;
        words[1] = p->gc;
        std::memcpy(words + 2, lines + sent, part * sizeof(LineSegment));
        sent += part;
    }
    return true;
}

bool X11Drawing::fill(const PixelRect& rect, uint32_t rgb) {
    if (!Fits(rect.x) || !Fits(rect.y) || rect.width > 65535 || rect.height > 65535) return false;
    if (rect.width <= 0 || rect.height <= 0) return true;
    Pen* p = pen(rgb);
    if (!p || !unclip(*p)) return false; // the rectangle is already clipped
    uint32_t* words = queue_.request(kPolyFillRectangle, 0, kShapesHeaderWords + 2);
    if (!words) return false;
    words[0] = window_;
    words[1] = p->gc;
    const WireRectangle wire = WireOf(rect);
    std::memcpy(words + 2, &wire, sizeof wire);
    return true;
}

} // namespace backend::sdl
