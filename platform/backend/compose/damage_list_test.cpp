#include "backend/compose/damage_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace backend::compose {
namespace {

bool Covers(const DamageList& damage, int x, int y) {
    for (const PixelRect& r : damage.rects())
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
    return false;
}

// Every pixel of every rectangle added is still covered: damage that goes missing leaves
// old pixels on the screen.
void ExpectCovered(const DamageList& damage, const std::vector<PixelRect>& added) {
    for (const PixelRect& r : added)
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                ASSERT_TRUE(Covers(damage, x, y)) << x << "," << y;
}

// The 16 x 16 tiles a line from (x0, y0) to (x1, y1) passes through, as the platform
// hands them over.
std::vector<PixelRect> TilesOfLine(int x0, int y0, int x1, int y1) {
    std::vector<PixelRect> tiles;
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    PixelRect last{-1, -1, 0, 0};
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        const PixelRect tile{x / 16 * 16, y / 16 * 16, 16, 16};
        if (tile.x == last.x && tile.y == last.y) continue;
        tiles.push_back(tile);
        last = tile;
    }
    return tiles;
}

TEST(DamageList, IgnoresEmptyAndContainedRectangles) {
    DamageList damage;
    damage.add({0, 0, 10, 10});
    damage.add({2, 2, 3, 3});
    damage.add({0, 0, 0, 5});
    damage.add({4, 4, 5, -1});
    ASSERT_EQ(damage.rects().size(), 1u);
    EXPECT_EQ(damage.area(), 100);
}

// Neighbours whose box wastes little become one; rectangles far apart stay apart.
TEST(DamageList, MergesNeighboursOnly) {
    struct Case {
        const char* what;
        PixelRect a, b;
        size_t kept;
    } cases[] = {
        {"side by side", {0, 0, 16, 16}, {16, 0, 16, 16}, 1},
        {"corner to corner", {0, 0, 16, 16}, {16, 16, 16, 16}, 1},
        {"overlapping", {0, 0, 20, 20}, {10, 10, 20, 20}, 1},
        {"one tile apart in a row", {0, 0, 16, 16}, {32, 0, 16, 16}, 1},
        {"far apart in a row", {0, 0, 16, 16}, {400, 0, 16, 16}, 2},
        {"far apart diagonally", {0, 0, 16, 16}, {100, 100, 16, 16}, 2},
        {"long thin ones crossing far from their ends", {0, 100, 1000, 16}, {500, 0, 16, 1000}, 2},
    };
    for (const Case& c : cases) {
        DamageList damage;
        damage.add(c.a);
        damage.add(c.b);
        EXPECT_EQ(damage.rects().size(), c.kept) << c.what;
        ExpectCovered(damage, {c.a, c.b});
    }
}

// The lines of a saver's tick on a 1920 x 1080 screen: a polygon drawn and one erased,
// each four long edges, and another polygon elsewhere.
std::vector<PixelRect> TilesOfATick() {
    const int polygons[][8] = {
        {100, 80, 1800, 300, 1500, 1000, 200, 900},
        {110, 90, 1790, 310, 1490, 990, 210, 890},
        {900, 100, 1000, 700, 300, 500, 600, 50},
    };
    std::vector<PixelRect> tiles;
    for (const auto& p : polygons)
        for (int edge = 0; edge < 4; ++edge) {
            const int next = (edge + 1) % 4;
            for (const PixelRect& t :
                 TilesOfLine(p[2 * edge], p[2 * edge + 1], p[2 * next], p[2 * next + 1]))
                tiles.push_back(t);
        }
    return tiles;
}

// Given room, the damage stays close to the tiles the lines touch, not their bounds.
TEST(DamageList, StaysCloseToTheLinesOfATick) {
    const std::vector<PixelRect> tiles = TilesOfATick();
    DamageList damage(64);
    for (const PixelRect& t : tiles)
        damage.add(t);
    ExpectCovered(damage, tiles);
    const long long tileArea = static_cast<long long>(tiles.size()) * 256;
    EXPECT_LE(damage.rects().size(), 64u);
    // Diagonal lines cost the most: a box of a few tiles around each stretch of one.
    EXPECT_LT(damage.area(), 4 * tileArea) << damage.rects().size() << " rectangles";
    EXPECT_LT(damage.area(), 1920 * 1080 / 4);
}

// With the few rectangles a compositor keeps, still less than the one box around it all.
TEST(DamageList, FewRectanglesStillLessThanTheBounds) {
    const std::vector<PixelRect> tiles = TilesOfATick();
    DamageList damage;
    DamageList bounds(1);
    for (const PixelRect& t : tiles) {
        damage.add(t);
        bounds.add(t);
    }
    ExpectCovered(damage, tiles);
    ASSERT_EQ(bounds.rects().size(), 1u);
    EXPECT_LE(damage.rects().size(), 8u);
    EXPECT_LT(damage.area(), bounds.area() * 3 / 4)
        << damage.area() << " of " << bounds.area() << " in " << damage.rects().size();
}

// Past the limit the cheapest pair is merged, and nothing added is lost.
TEST(DamageList, KeepsToItsLimitWithoutLosingDamage) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(0, 600), size(1, 40);
    DamageList damage(8);
    std::vector<PixelRect> added;
    for (int i = 0; i < 200; ++i) {
        const PixelRect r{place(random), place(random), size(random), size(random)};
        added.push_back(r);
        damage.add(r);
        ASSERT_LE(damage.rects().size(), 8u);
    }
    ExpectCovered(damage, added);
}

} // namespace
} // namespace backend::compose
