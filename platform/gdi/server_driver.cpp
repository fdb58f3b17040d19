#include "gdi/server_driver.h"

#include "gdi/surface.h"

#include <algorithm>

namespace gdi {

namespace {

backend::PixelRect PixelRectOf(const Rect& r) {
    return backend::PixelRect{r.left, r.top, r.width(), r.height()};
}

// Display servers take 16-bit coordinates.
inline bool Fits(int64_t v) {
    return LineSink::Fits(v);
}

inline bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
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

// A line the sink did not take: another colour or clip, the first of a run, a line beyond
// the server's coordinates, or a run without room. Once it joined the run, the sink is
// open for the lines after it.
void ServerDriver::line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip,
                        uint32_t rgb) {
    closeSink();
    if (!clipKnown_ || !SameRect(clip, clipAsked_)) takeClip(clip);
    if (clipVisible_.empty()) return;
    if (!Fits(x0) || !Fits(y0) || !Fits(x1) || !Fits(y1)) {
        drawBeyondServer(x0, y0, x1, y1, rgb);
        return;
    }
    if (runLength_ == 0 || rgb != runRgb_) startRun(rgb);
    if (runLength_ == run_.size()) run_.resize(std::max<size_t>(64, 2 * run_.size()));
    run_[runLength_++] = backend::LineSegment{int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)};
    // The run's clip is the visible part of `clipAsked_`, so a line of that clip and colour
    // would come here only to be added as this one was.
    sink.next = run_.data() + runLength_;
    sink.end = run_.data() + run_.size();
    sink.rgb = runRgb_;
    sink.clip = clipAsked_;
    sink.key = 0;
}

// The lines the sink took belong to the run; it is shut until a line opens it again.
void ServerDriver::closeSink() {
    if (sink.next) runLength_ = size_t(sink.next - run_.data());
    sink.next = sink.end = nullptr;
    sink.key = 0;
}

// The visible part of a clip is worked out once per run of it. While a run is open its
// clip is the visible part of the last clip asked for.
void ServerDriver::takeClip(const Rect& clip) {
    const Rect visible = Intersect(clip, surface_.bounds());
    if (runLength_ > 0 && !visible.empty() && !SameRect(visible, runClip_)) flush();
    clipAsked_ = clip;
    clipVisible_ = visible;
    clipKnown_ = true;
}

void ServerDriver::startRun(uint32_t rgb) {
    if (runLength_ > 0) flush();
    runRgb_ = rgb;
    runClip_ = clipVisible_;
}

// Beyond what the server takes: the platform draws it, after what came before.
void ServerDriver::drawBeyondServer(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb) {
    const Rect visible = clipVisible_;
    flush();
    surface_.makeCurrent();
    memory_.drawLine(x0, y0, x1, y1, visible, rgb, true);
}

void ServerDriver::flush() {
    closeSink();
    if (runLength_ == 0) return;
    // The run is taken out first: bringing memory up to date below flushes again.
    sending_.swap(run_);
    const size_t count = runLength_;
    runLength_ = 0;
    const backend::LineSegment* lines = sending_.data();
    if (backend::current().serverLines(surface_.id(), lines, count, PixelRectOf(runClip_),
                                       runRgb_)) {
        followServer([&] {
            for (size_t i = 0; i < count; ++i)
                memory_.drawLine(lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1, runClip_,
                                 runRgb_, false);
        });
    } else {
        surface_.makeCurrent();
        for (size_t i = 0; i < count; ++i)
            memory_.drawLine(lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1, runClip_, runRgb_,
                             true);
    }
}

void ServerDriver::boundsChanged() {
    clipKnown_ = false; // what of the clip lies on the surface is worked out again
}

void ServerDriver::fill(const Rect& rect, uint32_t rgb) {
    flush();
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
    flush();
    surface_.makeCurrent();
    memory_.setPixel(x, y, rgb);
}

uint32_t ServerDriver::pixel(int x, int y) {
    flush();
    surface_.makeCurrent();
    return memory_.pixel(x, y);
}

void ServerDriver::alphaMask(int x, int y, const uint8_t* alpha, int width, int height, int pitch,
                             uint32_t rgb, const Rect& clip) {
    flush();
    surface_.makeCurrent();
    memory_.alphaMask(x, y, alpha, width, height, pitch, rgb, clip);
}

void ServerDriver::blit(int x, int y, const uint32_t* pixels, const uint8_t* opaque, int width,
                        int height, int pitch, const Rect& clip) {
    flush();
    surface_.makeCurrent();
    memory_.blit(x, y, pixels, opaque, width, height, pitch, clip);
}

} // namespace gdi
