#include "gdi/line_raster.h"

#include <algorithm>

namespace gdi {

namespace {

using Wide = __int128;

Wide FloorDiv(Wide a, Wide b) { // b > 0
    Wide q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

Wide CeilDiv(Wide a, Wide b) {
    return -FloorDiv(-a, b);
}

// The range of steps i in [0, length - 1] whose major coordinate start + step * i lies
// in [low, high]; returns false when empty.
bool MajorRange(int64_t start, int step, int64_t low, int64_t high, Wide& first, Wide& last) {
    Wide a, b;
    if (step > 0) {
        a = Wide(low) - start;
        b = Wide(high) - start;
    } else {
        a = Wide(start) - high;
        b = Wide(start) - low;
    }
    first = std::max(first, a);
    last = std::min(last, b);
    return first <= last;
}

} // namespace

LineSpan ClipLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip) {
    LineSpan span;
    if (clip.empty()) return span;
    int64_t dx = x1 - x0, dy = y1 - y0;
    int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    bool xMajor = adx >= ady;
    int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    if (major == 0) return span; // a line to its own start point covers nothing

    int64_t majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    int majorStep = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
    int64_t majorLow = xMajor ? clip.left : clip.top,
            majorHigh = (xMajor ? clip.right : clip.bottom) - 1;
    int64_t minorLow = xMajor ? clip.top : clip.left,
            minorHigh = (xMajor ? clip.bottom : clip.right) - 1;

    Wide first = 0, last = Wide(major) - 1;
    if (!MajorRange(majorStart, majorStep, majorLow, majorHigh, first, last)) return span;

    // Minor offset q(i) = floor((2 m i + d) / (2 d)), non-decreasing in i.
    Wide qLow, qHigh; // allowed range of q
    if (minorStep >= 0) {
        qLow = Wide(minorLow) - minorStart;
        qHigh = Wide(minorHigh) - minorStart;
    } else {
        qLow = Wide(minorStart) - minorHigh;
        qHigh = Wide(minorStart) - minorLow;
    }
    Wide twoD = Wide(2) * major, twoM = Wide(2) * minor;
    if (minor == 0) {
        if (qLow > 0 || qHigh < 0) return span;
    } else {
        // q(i) >= qLow  <=>  2 m i + d >= 2 d qLow
        first = std::max(first, CeilDiv(twoD * qLow - major, twoM));
        // q(i) <= qHigh <=>  2 m i + d < 2 d (qHigh + 1)
        last = std::min(last, FloorDiv(twoD * (qHigh + 1) - major - 1, twoM));
    }
    if (first > last) return span;

    Wide numerator = twoM * first + major;
    Wide q = numerator / twoD;
    Wide majorPos = Wide(majorStart) + Wide(majorStep) * first;
    Wide minorPos = Wide(minorStart) + Wide(minorStep) * q;
    span.count = int(last - first + 1);
    span.xMajor = xMajor;
    span.x = int(xMajor ? majorPos : minorPos);
    span.y = int(xMajor ? minorPos : majorPos);
    span.stepX = sx;
    span.stepY = sy;
    span.error = int64_t(numerator - q * twoD);
    span.increment = int64_t(twoM);
    span.limit = int64_t(twoD);
    return span;
}

} // namespace gdi
