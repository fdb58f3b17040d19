// Which parts of a framebuffer changed since it was last presented.
//
// The frame is cut into square tiles; drawing marks the tiles it touches, so a long
// diagonal line marks only the tiles along it instead of its whole bounding box.
// Presenting turns the marked tiles into few rectangles: runs of tiles in a row, then
// runs of equal rows stacked.
#pragma once

#include "backend/backend.h"
#include "gdi/geometry.h"

#include <cstdint>
#include <vector>

namespace gdi {

class TileMap {
  public:
    static constexpr int kTileShift = 4; // 16 x 16 pixels
    static constexpr int kTile = 1 << kTileShift;

    void resize(int width, int height); // marks everything
    void mark(int x, int y) {           // inside the frame
        size_t index = size_t(y >> kTileShift) * columns_ + (x >> kTileShift);
        dirty_[index] = 1;
        any_ = true;
    }
    void markRect(const Rect& rect); // clipped to the frame
    void markAll();
    bool any() const { return any_; }
    void clear();

    // The changed parts as rectangles (cleared afterwards). Each rectangle is counted as
    // its area plus `rectCost` pixels (the fixed cost of one more update request); when
    // the sum comes to more than `wholeFrameShare` of the frame, or more than `maxRects`
    // rectangles are needed, the whole frame is given as one rectangle instead: one large
    // copy is cheaper than many scattered ones.
    //
    // Measured on an X server with shared-memory images at 1920 x 1080: a saver tick of
    // 24 long lines sent as about 300 rectangles of 16 x 16 tiles costs the server half of
    // what the whole frame costs; one more rectangle costs about as much as 2000 to 2600
    // more pixels.
    void collect(std::vector<backend::PixelRect>& out, double wholeFrameShare = 1.0,
                 size_t maxRects = 2048, long long rectCost = 2048);

    int columns() const { return columns_; }
    int rows() const { return rows_; }

  private:
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    bool any_ = false;
    std::vector<uint8_t> dirty_;
    // Scratch space, kept to avoid allocating per frame.
    std::vector<backend::PixelRect> runs_;
    std::vector<size_t> openAbove_, openHere_;
};

} // namespace gdi
