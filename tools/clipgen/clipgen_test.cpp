/*
 * Checks the synthesised clips byte for byte against the WAVE files kept in the source tree, and
 * the hand-summed sine against std::sin. A file that cannot be opened reads as empty bytes, so it
 * shows up as a mismatch.
 */
#include "clip_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The clips kept in resources/ are the generator's output; after changing a
// recipe, run zclipgen into resources/ again.
TEST(ClipGenerator, CommittedClipsAreWhatTheGeneratorMakes) {
    for (const clipgen::ClipRecipe& recipe : clipgen::BounceClipRecipes()) {
        std::vector<uint8_t> committed =
            ReadFile(std::filesystem::path(ZANDORINE_SOURCE_DIR) / "resources" / recipe.fileName);
        EXPECT_EQ(committed, clipgen::WaveFileImage(recipe)) << recipe.fileName;
    }
}

TEST(ClipGenerator, SineMatchesTheLibrarySineOverManyTurns) {
    double worst = 0;
    // Steps of 1/997 turn reach about 40 turns either way, so every branch of the range reduction
    // is visited.
    for (int i = -40000; i <= 40000; ++i) {
        double turns = i / 997.0;
        worst = std::max(worst, std::fabs(clipgen::SineOfTurns(turns) -
                                          std::sin(2 * 3.14159265358979323846 * turns)));
    }
    EXPECT_LT(worst, 1e-9);
}

} // namespace
