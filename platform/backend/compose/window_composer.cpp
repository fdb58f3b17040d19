/*
 * Builds a picture by clipping the requested area to the target, blackening it unless one layer
 * fills it, and copying the layers over each other from bottom to top. Layer positions are in
 * screen pixels and are shifted by the target's origin first, so all clipping happens in target
 * pixels. Pixels outside the clipped area are not written.
 */
#include "backend/compose/window_composer.h"

#include <algorithm>

namespace backend::compose {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    // Both sizes become zero even when the rectangles still overlap along one axis.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

bool Empty(const PixelRect& r) {
    return r.width <= 0 || r.height <= 0;
}

// Copies the part of one layer inside `area` (target pixels) into the target.
void Paint(const Layer& layer, const PixelRect& area, const Target& target) {
    // A scale below 1 counts as 1, which also keeps the divisions below from dividing by zero.
    const int scale = std::max(1, layer.scale);
    // The layer's place in target pixels.
    const PixelRect place{layer.screenX - target.originX, layer.screenY - target.originY,
                          layer.width * scale, layer.height * scale};
    const PixelRect part = Intersect(place, area);
    if (Empty(part)) return;
    for (int y = part.y; y < part.y + part.height; ++y) {
        // part lies inside place, so the difference is not negative: with place.y = -3 and scale
        // 2, target row 0 reads layer row 3 / 2 = 1.
        const uint32_t* from =
            layer.pixels + static_cast<size_t>((y - place.y) / scale) * layer.pitch;
        uint32_t* to = target.pixels + static_cast<size_t>(y) * target.pitch;
        if (scale == 1) {
            std::copy_n(from + (part.x - place.x), part.width, to + part.x);
            continue;
        }
        for (int x = part.x; x < part.x + part.width; ++x)
            to[x] = from[(x - place.x) / scale];
    }
}

} // namespace

void Compose(const std::vector<Layer>& layers, const PixelRect& area, const Target& target) {
    const PixelRect inside = Intersect(area, {0, 0, target.width, target.height});
    if (Empty(inside)) return;
    // Black unless the topmost layer covers the whole area anyway (the saver's window).
    bool covered = false;
    for (const Layer& layer : layers) {
        const int scale = std::max(1, layer.scale);
        const PixelRect place{layer.screenX - target.originX, layer.screenY - target.originY,
                              layer.width * scale, layer.height * scale};
        const PixelRect common = Intersect(place, inside);
        // One layer must fill the area alone, at any height in the stack; two that fill it only
        // together still get black beneath them.
        if (common.width == inside.width && common.height == inside.height) covered = true;
    }
    if (!covered)
        for (int y = inside.y; y < inside.y + inside.height; ++y)
            std::fill_n(target.pixels + static_cast<size_t>(y) * target.pitch + inside.x,
                        inside.width, 0u);
    for (const Layer& layer : layers)
        if (layer.pixels) Paint(layer, inside, target);
}

} // namespace backend::compose
