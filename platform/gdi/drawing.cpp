// Lines, rectangles and pixels.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/surface.h"

#include <utility>

namespace gdi {
namespace {

// Solid colour of a brush handle: a brush object, or a system colour index + 1 as
// window classes give it. False for a hollow brush or an unknown handle.
bool BrushColour(const DeviceContext& dc, HBRUSH brush, uint32_t& rgb) {
    if (brush > 0 && brush <= 32) {
        rgb = DeviceColour(GetSysColor(brush - 1), dc.state.palette);
        return true;
    }
    const Object* o = Find(brush, Kind::Brush);
    if (!o || o->style == 1) return false;
    rgb = DeviceColour(o->colour, dc.state.palette);
    return true;
}

// The pen's colour, or false when the pen draws nothing.
inline bool PenColour(DeviceContext& dc, uint32_t& rgb) {
    DcState& s = dc.state;
    if (!s.penKnown) LearnPen(s, Find(s.pen, Kind::Pen));
    rgb = s.penRgb;
    return s.penDraws;
}

void FillLogical(DeviceContext& dc, int left, int top, int right, int bottom, uint32_t rgb) {
    if (!dc.surface) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    Rect r =
        Intersect(Rect{dc.deviceX(left), dc.deviceY(top), dc.deviceX(right), dc.deviceY(bottom)},
                  dc.state.clip);
    if (!r.empty()) dc.surface->driver().fill(r, rgb);
}

// A line in `rgb` and the DC's clip; `key` is the DC's line key when `rgb` is its pen's
// colour, else NoLineKey. Inlined in every caller: LineTo draws a few dozen lines a frame.
[[gnu::always_inline]] inline void Line(DeviceContext& dc, int x0, int y0, int x1, int y1,
                                        uint32_t rgb, uint64_t key) {
    if (!dc.surface) return;
    const int64_t ox = dc.state.offsetX, oy = dc.state.offsetY;
    Driver& driver = dc.surface->driver();
    LineSink& sink = driver.sink;
    if (!sink.join(ox + x0, oy + y0, ox + x1, oy + y1, dc.state.clip, rgb)) {
        driver.line(ox + x0, oy + y0, ox + x1, oy + y1, dc.state.clip, rgb);
        if (!sink.next) return;
    }
    // The sink is open for this colour and clip: the DC's next lines join it by the key.
    if (key != NoLineKey) sink.key = key;
}

// The common line: the DC's pen in its clip from a current point that fits, where the
// surface's sink holds the DC's line key already. Nothing is compared but the key and the
// end, and the line goes in as its two packed ends.
[[gnu::always_inline]] inline bool JoinsByKey(DeviceContext& dc, int x, int y) {
    DcState& s = dc.state;
    if (!dc.surface || !s.currentFits) return false;
    LineSink& sink = dc.surface->driver().sink;
    if (sink.key != s.lineKey) return false;
    const int64_t dx = s.offsetX + x, dy = s.offsetY + y;
    if (!FitsServer(dx) || !FitsServer(dy)) return false;
    const uint32_t to = PackDevice(dx, dy);
    if (!sink.appendPacked(s.currentDevice, to)) return false;
    s.currentX = x;
    s.currentY = y;
    s.currentDevice = to;
    return true;
}

// Every other line: the first of a run, another DC's, a palette colour, a null pen, a full
// run, a current point beyond the server's coordinates, a DC not at hand, no DC.
[[gnu::noinline]] BOOL LineToElsewhere(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    DcState& s = dc->state;
    uint32_t rgb;
    if (PenColour(*dc, rgb)) Line(*dc, s.currentX, s.currentY, x, y, rgb, s.lineKey);
    SetCurrent(s, x, y);
    return TRUE;
}

} // namespace
} // namespace gdi

using gdi::DeviceContext;

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !rect) return 0;
    uint32_t rgb;
    if (gdi::BrushColour(*dc, brush, rgb))
        gdi::FillLogical(*dc, rect->left, rect->top, rect->right, rect->bottom, rgb);
    return 1;
}

namespace gdi {
namespace {
inline DWORD MoveCurrent(DeviceContext* dc, int x, int y) {
    if (!dc) return 0;
    const DWORD previous = MAKELONG(dc->state.currentX, dc->state.currentY);
    SetCurrent(dc->state, x, y);
    return previous;
}
[[gnu::noinline]] DWORD MoveToFound(HDC handle, int x, int y) {
    return MoveCurrent(FindStoredDC(handle), x, y);
}
} // namespace
} // namespace gdi

// MoveTo and LineTo call nothing on the DC at hand (the one drawn on last) and the common
// line: an outline is a MoveTo and a few LineTo calls.
DWORD MoveTo(HDC handle, int x, int y) {
    if (handle != gdi::lastDC.handle) return gdi::MoveToFound(handle, x, y);
    return gdi::MoveCurrent(gdi::lastDC.dc, x, y);
}

BOOL LineTo(HDC handle, int x, int y) {
    if (handle == gdi::lastDC.handle && gdi::lastDC.dc && gdi::JoinsByKey(*gdi::lastDC.dc, x, y))
        return TRUE;
    return gdi::LineToElsewhere(handle, x, y);
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !points || count < 2) return FALSE;
    uint32_t rgb;
    if (gdi::PenColour(*dc, rgb))
        for (int i = 0; i + 1 < count; ++i)
            gdi::Line(*dc, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, rgb,
                      dc->state.lineKey);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    uint32_t pen, brush;
    bool outline = gdi::PenColour(*dc, pen);
    if (gdi::BrushColour(*dc, dc->state.brush, brush)) {
        if (outline)
            gdi::FillLogical(*dc, left + 1, top + 1, right - 1, bottom - 1, brush);
        else
            gdi::FillLogical(*dc, left, top, right - 1, bottom - 1, brush);
    }
    if (outline && right - left >= 1 && bottom - top >= 1) {
        // The outline covers columns left .. right - 1 and rows top .. bottom - 1.
        if (right - left == 1 || bottom - top == 1) {
            gdi::FillLogical(*dc, left, top, right, bottom, pen);
        } else {
            gdi::Line(*dc, left, top, right - 1, top, pen, dc->state.lineKey);
            gdi::Line(*dc, right - 1, top, right - 1, bottom - 1, pen, dc->state.lineKey);
            gdi::Line(*dc, right - 1, bottom - 1, left, bottom - 1, pen, dc->state.lineKey);
            gdi::Line(*dc, left, bottom - 1, left, top, pen, dc->state.lineKey);
        }
    }
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !dc->surface) return COLORREF(-1);
    int dx = dc->deviceX(x), dy = dc->deviceY(y);
    if (!dc->state.clip.contains(dx, dy)) return COLORREF(-1);
    uint32_t rgb = gdi::DeviceColour(colour, dc->state.palette);
    dc->surface->driver().setPixel(dx, dy, rgb);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !dc->surface) return COLORREF(-1);
    int dx = dc->deviceX(x), dy = dc->deviceY(y);
    if (!dc->state.clip.contains(dx, dy)) return COLORREF(-1);
    uint32_t rgb = dc->surface->driver().pixel(dx, dy);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
