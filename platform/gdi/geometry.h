// Device rectangles of the drawing code: pixels, right and bottom exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gdi {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

inline Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.empty()) return Rect{};
    return r;
}

inline Rect Union(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Display servers take 16-bit coordinates.
inline bool FitsServer(int64_t v) {
    return uint64_t(v + 32767) <= 2 * 32767;
}
// A point that fits, as a line segment holds it: x in the low 16 bits, y in the high ones.
inline uint32_t PackDevice(int64_t x, int64_t y) {
    return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
}

} // namespace gdi
