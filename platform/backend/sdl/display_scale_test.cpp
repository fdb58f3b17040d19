// When the platform's windows are doubled, and how its units map to the screen.
#include "backend/sdl/display_scale.h"

#include <gtest/gtest.h>

namespace backend::sdl {
namespace {

// XftDpiOf gives 0 for each input without a usable number: a missing resource, a word, an empty
// string. A fraction goes to the nearest integer, so 143.6 becomes 144, which is also where
// ChooseScale starts to double.
TEST(DisplayScale, DpiFromTheResourceStringAndTheSettingDecide) {
    EXPECT_EQ(XftDpiOf("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192);
    EXPECT_EQ(XftDpiOf("Xft.dpi: 143.6"), 144);
    EXPECT_EQ(XftDpiOf("Xcursor.size:\t48\n"), 0);
    EXPECT_EQ(XftDpiOf("Xft.dpi:\tlarge\n"), 0);
    EXPECT_EQ(XftDpiOf("*Xft.dpi:\t192\n"), 0); // only the plain resource counts
    EXPECT_EQ(XftDpiOf(""), 0);

    // With no setting the dpi decides: 143 stays at 1, 144 gives 2, and 288 still gives 2. A
    // setting of "1" or "2" beats the dpi, while "" and "two" leave the decision to it.
    const struct {
        const char* setting;
        int dpi;
        int scale;
    } cases[] = {
        {nullptr, 0, 1}, {nullptr, 96, 1}, {nullptr, 143, 1}, {nullptr, 144, 2}, {nullptr, 288, 2},
        {"2", 96, 2},    {"1", 192, 1},    {"3", 192, 2},     {"", 96, 1},       {"two", 144, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseScale(c.setting, c.dpi), c.scale)
            << (c.setting ? c.setting : "(unset)") << " at " << c.dpi;
}

// Sizes come from the rounded edges, not from halving the size. The third case has its right edge
// at 1921 + 1919 = 3840, so x is 960 and width 1920 - 960 = 960; halving 1919 would give 959 and
// leave a gap.
TEST(DisplayScale, MonitorsInThePlatformsUnitsRoundTheirEdgesDown) {
    const struct {
        PixelRect screen;
        int scale;
        PixelRect platform;
    } cases[] = {
        {{1920, 0, 1920, 1080}, 2, {960, 0, 960, 540}},
        {{0, 0, 3840, 2160}, 2, {0, 0, 1920, 1080}},
        {{1921, 1, 1919, 1079}, 2, {960, 0, 960, 540}},   // odd edges: each rounded down
        {{-1920, 0, 1920, 1080}, 2, {-960, 0, 960, 540}}, // left of the primary
        {{1280, 0, 1920, 1080}, 1, {1280, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        const PixelRect r = ToPlatform(c.screen, c.scale);
        EXPECT_EQ(r.x, c.platform.x) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(r.y, c.platform.y) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(r.width, c.platform.width) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(r.height, c.platform.height) << c.screen.x << "," << c.screen.y;
    }
}

TEST(DisplayScale, PointsMapBothWaysAndRoundDown) {
    EXPECT_EQ(ToLogical(1480 + 61, 1480, 1700, 2), 1730);
    // An offset of -1 must become -1, not 0; division that truncates toward zero would give 1700
    // here.
    EXPECT_EQ(ToLogical(1480 - 1, 1480, 1700, 2), 1699); // left of the window: still down
    EXPECT_EQ(ToScreen(1730, 1700, 1480, 2), 1540);
    // The range straddles the origin 1700, so negative offsets are tried too. Only this direction
    // is exact: screen 1541 maps to 1730, which maps back to 1540.
    for (int logical = 1690; logical < 1710; ++logical)
        EXPECT_EQ(ToLogical(ToScreen(logical, 1700, 1480, 2), 1480, 1700, 2), logical);
}

} // namespace
} // namespace backend::sdl
