// When the platform's windows are doubled, and where a doubled window lands.
#include "backend/common/display_scale.h"

#include <gtest/gtest.h>

namespace backend::sdl {
namespace {

TEST(DisplayScale, DpiFromTheResourceStringAndTheSettingDecide) {
    EXPECT_EQ(XftDpiOf("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192);
    EXPECT_EQ(XftDpiOf("Xft.dpi: 143.6"), 144);
    EXPECT_EQ(XftDpiOf("Xcursor.size:\t48\n"), 0);
    EXPECT_EQ(XftDpiOf("Xft.dpi:\tlarge\n"), 0);
    EXPECT_EQ(XftDpiOf("*Xft.dpi:\t192\n"), 0); // only the plain resource counts
    EXPECT_EQ(XftDpiOf(""), 0);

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

TEST(DisplayScale, ADoubledWindowKeepsItsCentreOrItsPlaceInItsOwnerAndStaysOnTheScreen) {
    // A dialog centred on a 3840 x 2160 screen stays centred.
    ScaledPlace dialog = PlaceScaled({1700, 1000, 440, 160}, 2, 3840, 2160, {});
    EXPECT_EQ(dialog.screenX, 1480);
    EXPECT_EQ(dialog.screenY, 920);

    // Its drop-down list opens under its combo box, 30 logical pixels in and 50 down.
    ScaledPlace list = PlaceScaled({1730, 1050, 150, 100}, 2, 3840, 2160, {dialog});
    EXPECT_EQ(list.screenX, 1480 + 60);
    EXPECT_EQ(list.screenY, 920 + 100);

    // A viewer 24 pixels from the right edge stays as near it, a quarter down stays there.
    ScaledPlace viewer = PlaceScaled({3296, 435, 520, 420}, 2, 3840, 2160, {dialog});
    EXPECT_EQ(viewer.screenX, 3296 * (3840 - 1040) / (3840 - 520));
    EXPECT_EQ(viewer.screenY, 435 * (2160 - 840) / (2160 - 420));
    // A dialog near the top left corner stays near it.
    ScaledPlace corner = PlaceScaled({51, 52, 366, 206}, 2, 3840, 2160, {});
    EXPECT_EQ(corner.screenX, 45);
    EXPECT_EQ(corner.screenY, 46);
    // The list of a dialog near the bottom, which would end below the screen, is moved up
    // onto it.
    ScaledPlace bottom = PlaceScaled({51, 1900, 366, 206}, 2, 3840, 2160, {});
    ScaledPlace low = PlaceScaled({60, 2100, 100, 60}, 2, 3840, 2160, {bottom});
    EXPECT_GT(bottom.screenY + 2 * 200 + 120, 2160);
    EXPECT_EQ(low.screenX, bottom.screenX + 2 * 9);
    EXPECT_EQ(low.screenY, 2160 - 120);

    // One larger than the screen keeps its top left corner on it.
    ScaledPlace huge = PlaceScaled({0, 0, 3000, 2000}, 2, 3840, 2160, {});
    EXPECT_EQ(huge.screenX, 0);
    EXPECT_EQ(huge.screenY, 0);
}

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
    EXPECT_EQ(ToLogical(1480 - 1, 1480, 1700, 2), 1699); // left of the window: still down
    EXPECT_EQ(ToScreen(1730, 1700, 1480, 2), 1540);
    for (int logical = 1690; logical < 1710; ++logical)
        EXPECT_EQ(ToLogical(ToScreen(logical, 1700, 1480, 2), 1480, 1700, 2), logical);
}

} // namespace
} // namespace backend::sdl
