#include "gdi/tile_map.h"

#include <gtest/gtest.h>

namespace {

long long Area(const std::vector<backend::PixelRect>& rects) {
    long long a = 0;
    for (auto& r : rects)
        a += (long long)r.width * r.height;
    return a;
}

TEST(TileMap, LongDiagonalGivesSmallRectanglesNotItsBoundingBox) {
    gdi::TileMap tiles;
    tiles.resize(1920, 1080);
    std::vector<backend::PixelRect> out;
    tiles.collect(out);
    ASSERT_EQ(out.size(), 1u); // a fresh map presents everything once
    EXPECT_EQ(Area(out), 1920LL * 1080);

    for (int i = 0; i < 1000; ++i)
        tiles.mark(100 + i * 17 / 10, 50 + i);
    tiles.collect(out);
    ASSERT_FALSE(out.empty());
    // Each tile the line crosses, and nothing else: a line over C tile columns and R tile
    // rows crosses at most C + R tiles, far less than its bounding box of 1700 x 1000.
    const int t = gdi::TileMap::kTile;
    const long long columns = 1700 / t + 2, rows = 1000 / t + 2;
    EXPECT_LE(Area(out), (columns + rows) * t * t);
    EXPECT_LT(Area(out), 1700LL * 1000 / 10);
    for (auto& r : out) {
        EXPECT_GE(r.x, 100 / t * t);
        EXPECT_LE(r.x + r.width, 1920);
    }
    tiles.collect(out);
    EXPECT_TRUE(out.empty()); // collecting clears
}

TEST(TileMap, BlocksMergeAndMostOfTheFrameBecomesTheWholeFrame) {
    gdi::TileMap tiles;
    tiles.resize(640, 480);
    std::vector<backend::PixelRect> out;
    tiles.collect(out);

    const int t = gdi::TileMap::kTile;
    tiles.markRect(
        gdi::Rect{t + 8, t + 8, 3 * t + 4, 4 * t + 2}); // a block of tiles: one rectangle
    tiles.collect(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, t);
    EXPECT_EQ(out[0].y, t);
    EXPECT_EQ(out[0].width, 3 * t);
    EXPECT_EQ(out[0].height, 4 * t);

    // Two blocks side by side in the same rows stay two rectangles.
    tiles.markRect(gdi::Rect{0, 0, t, 2 * t});
    tiles.markRect(gdi::Rect{5 * t, 0, 6 * t, 2 * t});
    tiles.collect(out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(Area(out), 4LL * t * t);

    // Scattered changes all over the frame cost more as rectangles than one whole frame.
    for (int y = 0; y < 480; y += t)
        for (int x = (y / t % 2) * t; x < 640; x += 2 * t)
            tiles.mark(x, y);
    tiles.collect(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].width, 640);
    EXPECT_EQ(out[0].height, 480);

    // The last partial tiles are cut to the frame.
    tiles.mark(639, 479);
    tiles.collect(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x + out[0].width, 640);
    EXPECT_EQ(out[0].y + out[0].height, 480);
}

} // namespace
