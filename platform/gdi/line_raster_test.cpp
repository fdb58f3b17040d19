#include "gdi/line_raster.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::vector<std::pair<int, int>>;

Pixels Walk(int64_t x0, int64_t y0, int64_t x1, int64_t y1, gdi::Rect clip) {
    Pixels out;
    gdi::WalkLine(gdi::ClipLine(x0, y0, x1, y1, clip), [&](int x, int y) {
        out.push_back({x, y});
    });
    return out;
}

TEST(LineRaster, CoversStartButNotEndPoint) {
    const gdi::Rect all{-100, -100, 100, 100};
    struct Case {
        int x0, y0, x1, y1;
        Pixels want;
    } cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
        {0, 0, 0, -2, {{0, 0}, {0, -1}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {5, 5, 5, 5, {}}, // a line to its own start draws nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(c.x0, c.y0, c.x1, c.y1, all), c.want)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
}

// Clipping must keep exactly the pixels of the unclipped line that fall inside the clip,
// also for end points far outside it and beyond 16 bits.
TEST(LineRaster, ClippedLineKeepsExactlyThePixelsInsideTheClip) {
    const gdi::Rect clip{10, 20, 50, 45};
    struct Case {
        int64_t x0, y0, x1, y1;
    } cases[] = {
        {0, 0, 60, 60},
        {55, 50, 5, 18},
        {-30, 30, 90, 31},
        {30, -100, 31, 200},
        {12, 22, 48, 44},
        {49, 44, 10, 20},
        {-70000, 30, 70000, 35},
        {30, -5000000, 33, 5000000},
        {-1000, -900, 1000, 1100},
    };
    for (const Case& c : cases) {
        Pixels clipped = Walk(c.x0, c.y0, c.x1, c.y1, clip);
        // The reference: walk the whole line and keep what lies inside.
        Pixels reference;
        gdi::Rect huge{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
        if (std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)) < 20000000)
            gdi::WalkLine(gdi::ClipLine(c.x0, c.y0, c.x1, c.y1, huge), [&](int x, int y) {
                if (clip.contains(x, y)) reference.push_back({x, y});
            });
        EXPECT_EQ(clipped, reference) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        for (auto [x, y] : clipped)
            EXPECT_TRUE(clip.contains(x, y));
    }
    EXPECT_TRUE(Walk(0, 0, 100, 0, clip).empty()); // passes above the clip
}

} // namespace
