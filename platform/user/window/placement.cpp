#include "user/window/placement.h"

#include "backend/backend.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace user {

namespace {

RECT ScreenRect() {
    return RECT{0, 0, int16_t(GetSystemMetrics(SM_CXSCREEN)),
                int16_t(GetSystemMetrics(SM_CYSCREEN))};
}

// How far a point lies outside a rectangle, in the larger of the two directions.
int DistanceTo(const backend::PixelRect& r, int x, int y) {
    const int dx = x < r.x ? r.x - x : x >= r.x + r.width ? x - (r.x + r.width - 1) : 0;
    const int dy = y < r.y ? r.y - y : y >= r.y + r.height ? y - (r.y + r.height - 1) : 0;
    return std::max(dx, dy);
}

// Starts at `at` and keeps [at, at + size) within [low, high) as far as it fits; one larger
// than that keeps its start at `low`.
int KeepWithin(int at, int size, int low, int high) {
    return std::max(low, std::min(at, high - size));
}

} // namespace

RECT PointerMonitor() {
    auto& b = backend::current();
    const std::vector<backend::PixelRect> monitors = b.monitors();
    if (monitors.empty()) return ScreenRect();
    int x = 0, y = 0;
    b.cursorPos(x, y);
    // Of the monitors that hold the pointer the smallest (a server may name the whole
    // screen a monitor too, besides the ones it is made of); else the nearest.
    const backend::PixelRect* best = &monitors.front();
    auto area = [](const backend::PixelRect& r) { return long(r.width) * r.height; };
    for (const backend::PixelRect& m : monitors) {
        const int d = DistanceTo(m, x, y), bestDistance = DistanceTo(*best, x, y);
        if (d < bestDistance || (d == bestDistance && d == 0 && area(m) < area(*best))) best = &m;
    }
    return RECT{int16_t(best->x), int16_t(best->y), int16_t(best->x + best->width),
                int16_t(best->y + best->height)};
}

POINT CentredOnPointerMonitor(int width, int height) {
    const RECT m = PointerMonitor();
    const int x = m.left + (m.right - m.left - width) / 2;
    const int y = m.top + (m.bottom - m.top - height) / 2;
    return POINT{int16_t(KeepWithin(x, width, m.left, m.right)),
                 int16_t(KeepWithin(y, height, m.top, m.bottom))};
}

void MoveScreenCentreToMonitor(int& x, int& y, int width, int height) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    if (width >= screenW || height >= screenH) return;
    // Centred as a division that drops the fraction centres it: within half a pixel.
    if (std::abs(2 * x + width - screenW) > 1 || std::abs(2 * y + height - screenH) > 1) return;
    const RECT m = PointerMonitor();
    if (m.left == 0 && m.top == 0 && m.right == screenW && m.bottom == screenH) return;
    const POINT at = CentredOnPointerMonitor(width, height);
    x = at.x;
    y = at.y;
}

} // namespace user
