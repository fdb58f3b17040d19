// Scaling the icon for the icon theme: whole-factor upscales repeat pixels exactly,
// downscales average what each pixel covers, and transparency is carried as coverage.
#include "icon_scale.h"

#include <gtest/gtest.h>

#include <array>

namespace iconpng {
namespace {

constexpr uint32_t Cyan = 0x00FFFF, Black = 0x000000;

// A 4 x 4 icon: a cyan column at x = 1 on black, and a transparent top right pixel.
struct Fixture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(16, Black);
    std::vector<bool> opaque = std::vector<bool>(16, true);
    Fixture() {
        for (int y = 0; y < 4; ++y)
            pixels[size_t(y) * 4 + 1] = Cyan;
        opaque[3] = false;
    }
};

std::array<int, 4> At(const RgbaImage& image, int x, int y) {
    const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ScaleIcon, AWholeFactorUpRepeatsEveryPixel) {
    Fixture icon;
    for (int factor : {1, 2, 8}) {
        const RgbaImage big = ScaleIcon(4, 4, icon.pixels, icon.opaque, 4 * factor);
        ASSERT_EQ(big.width, 4 * factor);
        ASSERT_EQ(big.rgba.size(), size_t(16 * factor * factor * 4));
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x) {
                const size_t from = size_t(y / factor) * 4 + x / factor;
                const uint32_t rgb = icon.pixels[from];
                const std::array<int, 4> want = {icon.opaque[from] ? int(rgb >> 16) : 0,
                                                 icon.opaque[from] ? int(rgb >> 8 & 0xFF) : 0,
                                                 icon.opaque[from] ? int(rgb & 0xFF) : 0,
                                                 icon.opaque[from] ? 255 : 0};
                ASSERT_EQ(At(big, x, y), want) << factor << "x at " << x << "," << y;
            }
    }
}

TEST(ScaleIcon, DownAveragesWhatEachPixelCovers) {
    Fixture icon;
    const RgbaImage half = ScaleIcon(4, 4, icon.pixels, icon.opaque, 2);
    const struct {
        int x, y;
        std::array<int, 4> rgba;
    } cases[] = {
        {0, 0, {0, 128, 128, 255}}, // half cyan, half black
        {0, 1, {0, 128, 128, 255}},
        {1, 1, {0, 0, 0, 255}}, // all black
        {1, 0, {0, 0, 0, 191}}, // three black, one transparent
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(half, c.x, c.y), c.rgba) << c.x << "," << c.y;
}

TEST(ScaleIcon, AnUnevenFactorKeepsTheLineAndItsTotalLight) {
    Fixture icon;
    icon.opaque[3] = true;
    for (int size : {3, 6, 11}) {
        const RgbaImage image = ScaleIcon(4, 4, icon.pixels, icon.opaque, size);
        // The column is a quarter of the icon: a quarter of the green light stays.
        long green = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                green += At(image, x, y)[1];
                EXPECT_EQ(At(image, x, y)[3], 255);
            }
        EXPECT_NEAR(double(green) / (size * size), 255.0 / 4, 2.0) << size;
    }
}

} // namespace
} // namespace iconpng
