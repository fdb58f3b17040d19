/*
 * Keeps one byte per tile and a count of the marked ones, so emptiness is known without a scan.
 * resize lays out the grid and marks all of it, add marks what a rectangle touches, and collect
 * turns the marks into rectangles that do not overlap. Collecting leaves the marks in place; they
 * stay until clear or resize.
 */
#include "backend/compose/tile_damage.h"

#include <algorithm>

namespace backend::compose {

void TileDamage::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounded up so that a partial last tile counts: 40 pixels give (40 + 15) >> 4 = 3 columns.
    columns_ = (width_ + kTile - 1) >> kShift;
    rows_ = (height_ + kTile - 1) >> kShift;
    tiles_.assign(size_t(columns_) * rows_, 0);
    marked_ = 0;
    addAll();
}

void TileDamage::addAll() {
    std::fill(tiles_.begin(), tiles_.end(), 1);
    marked_ = tiles_.size();
}

void TileDamage::clear() {
    std::fill(tiles_.begin(), tiles_.end(), 0);
    marked_ = 0;
}

void TileDamage::add(const PixelRect& rect) {
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, width_);
    const int y1 = std::min(rect.y + rect.height, height_);
    if (x1 <= x0 || y1 <= y0) return;
    // The last pixel is y1 - 1: a rectangle ending at y1 = 32 stops in row 1 and leaves row 2
    // unmarked.
    for (int row = y0 >> kShift; row <= (y1 - 1) >> kShift; ++row) {
        uint8_t* line = &tiles_[size_t(row) * columns_];
        for (int column = x0 >> kShift; column <= (x1 - 1) >> kShift; ++column) {
            // Counts a tile only when it is first marked, so overlapping rectangles do not inflate
            // marked_.
            marked_ += !line[column];
            line[column] = 1;
        }
    }
}

void TileDamage::collect(std::vector<PixelRect>& out) const {
    out.clear();
    if (!marked_) return;
    // Runs of the row above that may still grow downwards: indices into out.
    std::vector<size_t> above, here;
    for (int row = 0; row < rows_; ++row) {
        here.clear();
        const uint8_t* line = &tiles_[size_t(row) * columns_];
        const int top = row << kShift;
        const int bottom = std::min(top + kTile, height_);
        for (int column = 0; column < columns_;) {
            if (!line[column]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < columns_ && line[column])
                ++column;
            const int left = start << kShift;
            const int right = std::min(column << kShift, width_);
            auto same = std::find_if(above.begin(), above.end(), [&](size_t i) {
                return out[i].x == left && out[i].width == right - left;
            });
            if (same != above.end()) {
                out[*same].height = bottom - out[*same].y;
                here.push_back(*same);
            } else {
                here.push_back(out.size());
                out.push_back({left, top, right - left, bottom - top});
            }
        }
        // Runs not continued in this row drop out here, so a gap ends a rectangle.
        std::swap(above, here);
    }
}

} // namespace backend::compose
