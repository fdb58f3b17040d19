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
    // Each tile the line crosses, and nothing else: a line spanning 54 tile columns and
    // 32 tile rows crosses at most 54 + 32 tiles, far below its bounding box of 1700 x
    // 1000 pixels.
    EXPECT_LE(Area(out), (54LL + 32) * 32 * 32);
    EXPECT_LT(Area(out), 1700LL * 1000 / 10);
    for (auto& r : out) {
        EXPECT_GE(r.x, 64);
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

    tiles.markRect(gdi::Rect{40, 40, 100, 130}); // tiles 1..3 x 1..4: one rectangle
    tiles.collect(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 32);
    EXPECT_EQ(out[0].y, 32);
    EXPECT_EQ(out[0].width, 96);
    EXPECT_EQ(out[0].height, 128);

    tiles.markRect(gdi::Rect{0, 0, 640, 300});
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
