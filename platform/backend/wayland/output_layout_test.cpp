/*
 * Checks the layout arithmetic with tables of cases; no compositor is needed. Each expected number
 * can be worked out by hand from the inputs beside it.
 */
#include "backend/wayland/output_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace backend::wayland {
namespace {

// `places` is in the order of `outputs`, not from left to right; `what` names the case when a
// check fails.
struct Case {
    const char* what;
    std::vector<OutputGeometry> outputs;
    std::vector<PixelRect> places;
    int width, height;
};

TEST(OutputLayout, PlacesOutputsOnOneScreen) {
    const Case cases[] = {
        {"one output", {{0, 0, 800, 600, 1}}, {{0, 0, 800, 600}}, 800, 600},
        {"side by side, in the compositor's order",
         {{1024, 0, 640, 480, 1}, {0, 0, 1024, 768, 1}},
         {{1024, 0, 640, 480}, {0, 0, 1024, 768}},
         1664,
         768},
        {"a layout that starts left of 0 moves to 0",
         {{-640, 100, 640, 480, 1}, {0, 0, 800, 600, 1}},
         {{0, 100, 640, 480}, {640, 0, 800, 600}},
         1440,
         600},
        {"scale 2: logical positions become pixels",
         {{0, 0, 1280, 960, 2}, {640, 0, 1280, 960, 2}},
         {{0, 0, 1280, 960}, {1280, 0, 1280, 960}},
         2560,
         960},
        {"mixed scales stand in a row by x",
         {{640, 0, 800, 600, 1}, {0, 0, 1280, 960, 2}},
         {{1280, 0, 800, 600}, {0, 0, 1280, 960}},
         2080,
         960},
    };
    for (const Case& c : cases) {
        const ScreenLayout layout = LayOutOutputs(c.outputs);
        // Stops the test on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(layout.places.size(), c.places.size()) << c.what;
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(layout.places[i].x, c.places[i].x) << c.what << " #" << i;
            EXPECT_EQ(layout.places[i].y, c.places[i].y) << c.what << " #" << i;
            EXPECT_EQ(layout.places[i].width, c.places[i].width) << c.what << " #" << i;
            EXPECT_EQ(layout.places[i].height, c.places[i].height) << c.what << " #" << i;
        }
        EXPECT_EQ(layout.width, c.width) << c.what;
        EXPECT_EQ(layout.height, c.height) << c.what;
    }
}

// The scale is 2 throughout. In the first case the middle is (1600, 900) and the doubled size
// 584x308, which gives (1308, 746). At the right edge, 2650 + 200 passes the output's end at 2800,
// so x becomes 2600. In the last case no output holds the middle (3005, 2005), so the 20x20 window
// goes to the first output's far corner, (380, 280).
TEST(OutputLayout, ADoubledWindowKeepsItsMiddleOnItsOutput) {
    const std::vector<PixelRect> outputs = {{0, 0, 400, 300}, {400, 0, 2400, 1800}};
    struct Case {
        const char* what;
        PixelRect logical;
        int x, y;
    } cases[] = {
        {"centred on the second output stays centred", {1454, 823, 292, 154}, 1308, 746},
        {"centred on the first output, too large for it, starts at its corner",
         {54, 73, 292, 154},
         0,
         0},
        {"at the second output's right edge moves inside it", {2700, 100, 100, 50}, 2600, 75},
        {"nowhere on an output goes to the first", {3000, 2000, 10, 10}, 380, 280},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a result left unwritten fails.
        int x = -1, y = -1;
        PlaceDoubled(c.logical, 2, outputs, x, y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

} // namespace
} // namespace backend::wayland
