// The changed parts of one buffer, as a few rectangles close around what changed: the
// damage a commit tells the compositor.
//
// A tick of the saver changes a few dozen short stretches of line all over the screen;
// the platform hands them over as the tiles they touched. Each rectangle costs a fixed
// price on top of its pixels (one more damage request, one more pass of the compositor's
// renderer), so neighbours are merged when their common bounding box wastes little. And
// the compositor keeps only a few: sway 1.7 (wlroots 0.15) repaints the bounding box of an
// output's damage once it holds more than a handful of rectangles, counting the frames
// that the buffer it renders into missed, so a commit sends no more than a handful.
#pragma once

#include "backend/backend.h"

#include <cstddef>
#include <vector>

namespace backend::compose {

class DamageList {
  public:
    // A new rectangle is merged with one already there when their bounding box covers at
    // most `mergeCost` pixels more than the two do; beyond `limit` rectangles the two
    // whose box wastes least are merged.
    explicit DamageList(size_t limit = 8, long long mergeCost = 1024)
        : limit_(limit), mergeCost_(mergeCost) {}
    void add(const PixelRect& rect);
    void addAll(int width, int height) { add({0, 0, width, height}); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }
    // The pixels covered, counting overlaps once per rectangle.
    long long area() const;

  private:
    size_t limit_;
    long long mergeCost_;
    std::vector<PixelRect> rects_;
};

} // namespace backend::compose
