// What one buffer of an output lacks: the 16 x 16 tiles that changed since the buffer was
// last brought up to date. Marking a tile costs next to nothing however many small
// rectangles a tick hands over, and the copy that brings the buffer up to date touches
// only the marked tiles (a line across the screen marks a staircase of tiles, where any
// box around it would take in a large part of the screen).
#pragma once

#include "backend/backend.h"

#include <cstdint>
#include <vector>

namespace backend::compose {

class TileDamage {
  public:
    static constexpr int kShift = 4;
    static constexpr int kTile = 1 << kShift;

    // A buffer of this size (pixels), all of it lacking.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    void add(const PixelRect& rect); // clipped to the buffer
    void addAll();
    bool empty() const { return marked_ == 0; }
    void clear();
    // The marked tiles as rectangles clipped to the buffer: each run of tiles in a row,
    // taken together with the runs of the same columns in the rows below it.
    void collect(std::vector<PixelRect>& out) const;

  private:
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    size_t marked_ = 0;
    std::vector<uint8_t> tiles_; // row by row
};

} // namespace backend::compose
