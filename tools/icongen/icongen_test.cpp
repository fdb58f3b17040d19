/*
 * Compares the icon file in the source tree with freshly generated bytes, then checks the drawn
 * pixels by themselves.
 */
#include "icon_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(IconGenerator, CommittedIconIsWhatTheGeneratorMakes) {
    std::ifstream in(std::filesystem::path(ZANDORINE_SOURCE_DIR) / "resources" / "zandrin.ico",
                     std::ios::binary);
    std::vector<uint8_t> committed(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(committed, icongen::IconFile());
}

TEST(IconGenerator, CyanOutlineOnBlack) {
    std::vector<uint8_t> pixels = icongen::IconPixels();
    ASSERT_EQ(pixels.size(), size_t(icongen::IconSize * icongen::IconSize));
    // Counts pixels, not steps: the sides are 26, 22, 25 and 23 long, 96 together, and the four
    // shared corners count once, leaving about 92.
    int cyan = 0;
    for (uint8_t p : pixels) {
        EXPECT_TRUE(p == 0 || p == 11) << int(p);
        cyan += p == 11;
    }
    // Four sides of some 25 pixels each; the corners of the icon stay black.
    EXPECT_GT(cyan, 80);
    EXPECT_LT(cyan, 130);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels.back(), 0);
}

} // namespace
