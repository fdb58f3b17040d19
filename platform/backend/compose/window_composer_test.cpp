/*
 * Checks Compose on small pictures: stacking order, doubled layers, and a target that shows only
 * part of the screen. Each test builds layers over its own pixel arrays, composes into a Picture
 * and reads single pixels back.
 */
#include "backend/compose/window_composer.h"

#include <gtest/gtest.h>

#include <vector>

namespace backend::compose {
namespace {

// A layer of one colour.
struct Solid {
    std::vector<uint32_t> pixels;
    Layer layer;
    // layer points into this object's own pixels, so the Solid must outlive each use of its layer,
    // and a copied Solid would still point at the first one's pixels.
    Solid(int width, int height, uint32_t rgb, int x, int y, int scale = 1)
        : pixels(size_t(width) * height, rgb) {
        layer = {pixels.data(), width, height, width, x, y, scale};
    }
};

struct Picture {
    std::vector<uint32_t> pixels;
    Target target;
    // The fill value is one that no layer uses, so a pixel Compose left alone can be told from one
    // it painted black.
    Picture(int width, int height, int originX = 0, int originY = 0)
        : pixels(size_t(width) * height, 0xDEAD) {
        target = {pixels.data(), width, height, width, originX, originY};
    }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * target.width + x]; }
};

TEST(WindowComposer, TopLayerWinsAndBlackWhereNothingIs) {
    Solid saver(6, 4, 0x0000FF, 0, 0);
    Solid dialog(2, 1, 0xC0C0C0, 1, 1, 2); // doubled: 4 x 2 screen pixels from (1, 1)
    Picture screen(8, 4);
    Compose({saver.layer, dialog.layer}, {0, 0, 8, 4}, screen.target);
    // The points sit on both sides of the edges: (4, 2) is the dialog's last pixel, (5, 2) the
    // first one past it, and column 6 lies beyond the saver.
    struct Case {
        int x, y;
        uint32_t rgb;
    } cases[] = {
        {0, 0, 0x0000FF}, {1, 1, 0xC0C0C0}, {4, 2, 0xC0C0C0}, {5, 2, 0x0000FF},
        {1, 3, 0x0000FF}, {6, 0, 0},        {7, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen.at(c.x, c.y), c.rgb) << c.x << "," << c.y;
}

TEST(WindowComposer, DoubledLayerRepeatsEachPixel) {
    std::vector<uint32_t> pixels = {1, 2, 3, 4};
    const Layer layer{pixels.data(), 2, 2, 2, 0, 0, 2};
    Picture screen(4, 4);
    Compose({layer}, {0, 0, 4, 4}, screen.target);
    const uint32_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(screen.at(x, y), expected[y][x]) << x << "," << y;
}

// A second monitor shows the part of the screen from its origin on, and only the area
// asked for is touched.
TEST(WindowComposer, PaintsOnlyTheAreaOfItsPartOfTheScreen) {
    std::vector<uint32_t> saver(10 * 2);
    // Each pixel holds 100 plus its screen column, so a value read back tells where it came from.
    for (int x = 0; x < 10; ++x)
        saver[x] = saver[10 + x] = 100 + x;
    const Layer layer{saver.data(), 10, 2, 10, 0, 0, 1};
    Picture right(5, 2, 5, 0);
    Compose({layer}, {1, 0, 2, 1}, right.target);
    EXPECT_EQ(right.at(0, 0), 0xDEADu);
    // Target column 1 is screen column 5 + 1 = 6, hence 106.
    EXPECT_EQ(right.at(1, 0), 106u);
    EXPECT_EQ(right.at(2, 0), 107u);
    EXPECT_EQ(right.at(3, 0), 0xDEADu);
    EXPECT_EQ(right.at(1, 1), 0xDEADu);
}

} // namespace
} // namespace backend::compose
