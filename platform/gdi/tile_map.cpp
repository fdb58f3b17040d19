/*
 * Tracks changed tiles as one byte each, row after row, and turns them into pixel rectangles on
 * request. Marking sets bytes and any_, which lets clear and collect skip the scan when nothing is
 * marked. resize must come before marking, since it sizes the byte array, and it leaves the whole
 * frame marked. collect reads the marks, resets them and then writes its result.
 */
#include "gdi/tile_map.h"

#include <algorithm>

namespace gdi {

void TileMap::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounds up so that a partial tile at the edge counts: a height of 1080 gives 68 rows, the
    // last covering 8 pixels.
    columns_ = (width_ + kTile - 1) >> kTileShift;
    rows_ = (height_ + kTile - 1) >> kTileShift;
    dirty_.assign(size_t(columns_) * rows_, 0);
    markAll();
}

void TileMap::markRect(const Rect& rect) {
    Rect r = Intersect(rect, Rect{0, 0, width_, height_});
    if (r.empty()) return;
    // Right and bottom are exclusive, hence the -1: pixels 24 to 52 touch tiles 1 to 3.
    int c0 = r.left >> kTileShift, c1 = (r.right - 1) >> kTileShift;
    int r0 = r.top >> kTileShift, r1 = (r.bottom - 1) >> kTileShift;
    for (int row = r0; row <= r1; ++row)
        std::fill_n(&dirty_[size_t(row) * columns_ + c0], c1 - c0 + 1, uint8_t(1));
    any_ = true;
}

void TileMap::markAll() {
    std::fill(dirty_.begin(), dirty_.end(), uint8_t(1));
    any_ = !dirty_.empty();
}

void TileMap::clear() {
    if (any_) std::fill(dirty_.begin(), dirty_.end(), uint8_t(0));
    any_ = false;
}

void TileMap::collect(std::vector<backend::PixelRect>& out, double wholeFrameShare, size_t maxRects,
                      long long rectCost) {
    out.clear();
    if (!any_) return;
    // Runs of marked tiles per row, in tile units; a run continues a rectangle of the
    // row above when it spans exactly the same columns.
    runs_.clear();
    openAbove_.clear();
    long long area = 0;
    for (int row = 0; row < rows_; ++row) {
        openHere_.clear();
        const uint8_t* line = &dirty_[size_t(row) * columns_];
        for (int c = 0; c < columns_;) {
            if (!line[c]) {
                ++c;
                continue;
            }
            int start = c;
            while (c < columns_ && line[c])
                ++c;
            size_t index = runs_.size();
            // Only rectangles that reached the previous row can grow, so a gap of one row starts a
            // new one.
            for (size_t k : openAbove_)
                if (runs_[k].x == start && runs_[k].width == c - start) {
                    index = k;
                    break;
                }
            if (index == runs_.size())
                runs_.push_back(backend::PixelRect{start, row, c - start, 0});
            // New runs start with height 0, so this counts their first row as well.
            ++runs_[index].height;
            openHere_.push_back(index);
            area += c - start;
        }
        std::swap(openAbove_, openHere_);
    }
    // The runs already hold all that is needed, so both exits below leave the map cleared.
    clear();
    long long frame = (long long)width_ * height_;
    long long cost = area * kTile * kTile + rectCost * (long long)runs_.size();
    if (runs_.size() > maxRects || double(cost) > wholeFrameShare * double(frame)) {
        out.push_back(backend::PixelRect{0, 0, width_, height_});
        return;
    }
    for (const backend::PixelRect& t : runs_) {
        int x = t.x << kTileShift, y = t.y << kTileShift;
        int right = std::min(width_, (t.x + t.width) << kTileShift);
        int bottom = std::min(height_, (t.y + t.height) << kTileShift);
        out.push_back(backend::PixelRect{x, y, right - x, bottom - y});
    }
}

} // namespace gdi
