/*
 * Keeps a short list of rectangles that together cover every pixel added. A new rectangle first
 * absorbs the listed boxes it can join cheaply and is then appended; only after that is the limit
 * enforced, by joining the cheapest pair. Joining takes the bounding box of both, so coverage may
 * grow but loses nothing until the list is cleared.
 */
#include "backend/compose/damage_list.h"

#include <algorithm>
#include <limits>

namespace backend::compose {

namespace {

long long Area(const PixelRect& r) {
    return static_cast<long long>(r.width) * r.height;
}

PixelRect Bounds(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

long long Overlap(const PixelRect& a, const PixelRect& b) {
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? static_cast<long long>(w) * h : 0;
}

// What the bounding box of the two covers beyond the pixels of either.
long long Waste(const PixelRect& a, const PixelRect& b) {
    // Two 16 x 16 tiles touching at a corner: the box has 32 x 32 = 1024 pixels, the tiles 512, so
    // 512 are wasted.
    return Area(Bounds(a, b)) - (Area(a) + Area(b) - Overlap(a, b));
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

void DamageList::add(const PixelRect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    PixelRect grown = rect;
    // Merging may make a box that now lies close to another: go on until none is.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            // Returning drops no damage even after merges: the boxes absorbed so far lie inside
            // grown.
            if (Inside(grown, rects_[i])) return;
            if (Waste(grown, rects_[i]) > mergeCost_) continue;
            grown = Bounds(grown, rects_[i]);
            // The order of boxes has no meaning, so the last one fills the gap.
            rects_[i] = rects_.back();
            rects_.pop_back();
            merged = true;
            break;
        }
    }
    std::erase_if(rects_, [&](const PixelRect& r) { return Inside(r, grown); });
    rects_.push_back(grown);
    while (rects_.size() > limit_) {
        size_t best = 0, other = 1;
        long long least = std::numeric_limits<long long>::max();
        for (size_t i = 0; i < rects_.size(); ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j)
                if (const long long waste = Waste(rects_[i], rects_[j]); waste < least) {
                    least = waste;
                    best = i;
                    other = j;
                }
        rects_[best] = Bounds(rects_[best], rects_[other]);
        // other is greater than best, so the box popped is never the merged one.
        rects_[other] = rects_.back();
        rects_.pop_back();
    }
}

long long DamageList::area() const {
    long long sum = 0;
    for (const PixelRect& r : rects_)
        sum += Area(r);
    return sum;
}

} // namespace backend::compose
