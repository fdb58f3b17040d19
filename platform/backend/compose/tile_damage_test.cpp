#include "backend/compose/tile_damage.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace backend::compose {
namespace {

std::vector<PixelRect> Collected(const TileDamage& damage) {
    std::vector<PixelRect> out;
    damage.collect(out);
    return out;
}

// x, y, width, height of each, to compare and print.
using Box = std::array<int, 4>;
std::vector<Box> Boxes(const std::vector<PixelRect>& rects) {
    std::vector<Box> boxes;
    for (const PixelRect& r : rects)
        boxes.push_back({r.x, r.y, r.width, r.height});
    return boxes;
}

TEST(TileDamage, StartsAllLackingAndClears) {
    TileDamage damage;
    damage.resize(40, 20); // the last column and row of tiles are partial
    EXPECT_FALSE(damage.empty());
    const std::vector<PixelRect> all = Collected(damage);
    EXPECT_EQ(Boxes(all), (std::vector<Box>{{0, 0, 40, 20}}));
    damage.clear();
    EXPECT_TRUE(damage.empty());
    EXPECT_TRUE(Collected(damage).empty());
}

// Whole tiles around what was added, clipped to the buffer; runs of the same columns in
// rows below each other come as one rectangle, a staircase as one per step.
TEST(TileDamage, GivesTheTilesTouched) {
    struct Case {
        const char* what;
        std::vector<PixelRect> added;
        std::vector<PixelRect> expected;
    } cases[] = {
        {"one pixel", {{17, 33, 1, 1}}, {{16, 32, 16, 16}}},
        {"across a tile edge", {{30, 0, 4, 1}}, {{16, 0, 32, 16}}},
        {"partly outside", {{-5, 90, 30, 50}}, {{0, 80, 32, 20}}},
        {"wholly outside", {{200, 0, 5, 5}, {0, -9, 5, 5}}, {}},
        {"a column", {{0, 0, 1, 1}, {0, 20, 1, 1}, {0, 40, 1, 1}}, {{0, 0, 16, 48}}},
        {"a staircase",
         {{0, 0, 1, 1}, {16, 16, 1, 1}, {32, 32, 1, 1}},
         {{0, 0, 16, 16}, {16, 16, 16, 16}, {32, 32, 16, 16}}},
        {"rows of different runs",
         {{0, 0, 40, 1}, {0, 16, 20, 1}, {64, 16, 1, 1}},
         {{0, 0, 48, 16}, {0, 16, 32, 16}, {64, 16, 16, 16}}},
    };
    for (const Case& c : cases) {
        TileDamage damage;
        damage.resize(100, 100);
        damage.clear();
        for (const PixelRect& r : c.added)
            damage.add(r);
        EXPECT_EQ(Boxes(Collected(damage)), Boxes(c.expected)) << c.what;
        EXPECT_EQ(damage.empty(), c.expected.empty()) << c.what;
    }
}

// Whatever is added, every pixel of it is in what comes out (a pixel left out would keep
// an old picture in that buffer), and nothing beyond the tiles it touched.
TEST(TileDamage, LosesNothingAndAddsNoTileUntouched) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> place(-20, 300), size(1, 30);
    TileDamage damage;
    damage.resize(301, 203);
    damage.clear();
    std::vector<uint8_t> touched(size_t(301) * 203, 0), tileTouched(size_t(19) * 13, 0);
    for (int i = 0; i < 60; ++i) {
        const PixelRect r{place(random), place(random), size(random), size(random)};
        damage.add(r);
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, 203); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, 301); ++x) {
                touched[size_t(y) * 301 + x] = 1;
                tileTouched[size_t(y / 16) * 19 + x / 16] = 1;
            }
    }
    std::vector<uint8_t> covered(touched.size(), 0);
    for (const PixelRect& r : Collected(damage))
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                ASSERT_TRUE(x >= 0 && y >= 0 && x < 301 && y < 203) << x << "," << y;
                ASSERT_FALSE(covered[size_t(y) * 301 + x]) << "twice: " << x << "," << y;
                covered[size_t(y) * 301 + x] = 1;
                ASSERT_TRUE(tileTouched[size_t(y / 16) * 19 + x / 16]) << x << "," << y;
            }
    for (size_t i = 0; i < touched.size(); ++i)
        ASSERT_TRUE(!touched[i] || covered[i]) << i % 301 << "," << i / 301;
}

} // namespace
} // namespace backend::compose
