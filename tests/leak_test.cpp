// A long saver run holds no more pens, device contexts or local memory at its end than
// after its first ticks, and gives everything back when it closes.
#include "support/module_run.h"

#include "animation/saver_window_proc.h"
#include "kernel/memory_stats.h"
#include "testing/object_counts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the whole saver through a million ticks and compares counts of live graphics objects and
// local memory from before the start, tick 100, tick 1000000 and after the close. CountTick,
// hooked in through SaverTickWatch, takes the two middle counts and then presses the key that ends
// the run. The counts reach the test only as reported lines, so their order and wording must match
// what the test cuts apart.
backend::headless::HeadlessBackend* Backend;
support::Child* Script;
long Ticks;
constexpr long MeasureAt = 100;
constexpr long LastTick = 1000000;

std::string Counters() {
    platform_testing::ObjectCounts live = platform_testing::LiveObjectCounts();
    return "pens " + std::to_string(live.pens) + " brushes " + std::to_string(live.brushes) +
           " palettes " + std::to_string(live.palettes) + " dcs " + std::to_string(live.dcs) +
           " local bytes " + std::to_string(kernel::LocalMemoryUsage().liveBytes) + " blocks " +
           std::to_string(kernel::LocalMemoryUsage().liveBlocks);
}

void CountTick(const PolygonTrail*, const PolygonPaintList*, const EdgeHitList*) {
    ++Ticks;
    if (Ticks == MeasureAt || Ticks == LastTick)
        Script->report("tick " + std::to_string(Ticks) + " " + Counters());
    // Pressed only after the last count is reported, since the key ends an unprotected saver and
    // its objects go with it. No tick may follow: the exit line is expected to say exactly
    // 1000000.
    if (Ticks == LastTick) Backend->key(VK_SPACE);
}

TEST(Leaks, AMillionTicksWithChangingPensHoldNothingMore) {
    support::RunOptions options;
    options.commandLine = "/s";
    options.backend.screenWidth = 64;
    options.backend.screenHeight = 48;
    // 1001000 * 25 = 25025000 ms, which leaves 25000 ms beyond a million steps of 25 ms for the
    // key to end the run before the time limit does.
    options.backend.quitAfterMs = (LastTick + 1000) * 25;
    // Polygons 1 and 3 take a new random pen every tick, polygon 2 a shifting one.
    options.files["CONTROL.INI"] = "[ScreenSaver.Zandorine]\nLine1=40\nLine2=1\nLine3=7\n"
                                   "Colour1=0 0 0\nColour2=65535 65535 65535\nColour3=0 0 0\n"
                                   "ClearScreen=1\n";
    options.timeout = std::chrono::minutes(4);
    options.before = [](support::Child& child) {
        Backend = &child.backend;
        Script = &child;
        SaverTickWatch = CountTick;
        child.report("before " + Counters());
    };
    options.after = [](support::Child& child, int code) {
        child.report("after " + Counters());
        child.report("exit " + std::to_string(code) + " ticks " + std::to_string(Ticks));
    };
    support::RunResult result = support::RunModuleInChild(options);
    ASSERT_TRUE(result.ok(0)) << result.describe();
    ASSERT_EQ(result.lines.size(), 5u) << result.describe();
    std::string before = result.lines[0].substr(std::string("before ").size());
    // The tick numbers are spelt out in these prefixes, so a change to MeasureAt or LastTick has
    // to be made here and in the exit line too.
    std::string early = result.lines[1].substr(std::string("tick 100 ").size());
    std::string late = result.lines[2].substr(std::string("tick 1000000 ").size());
    std::string after = result.lines[3].substr(std::string("after ").size());
    EXPECT_EQ(early, late) << result.describe();
    EXPECT_EQ(before, after) << result.describe();
    // The counters see the saver's own objects: four pens and a palette while it runs.
    auto count = [](const std::string& counters, const std::string& name) {
        // In "pens 4 brushes 0" the search for "pens " gives 0, the number starts at 0 + 4 + 1 =
        // 5, and stol stops at the next space. A name that is not found gives -1.
        size_t at = counters.find(name + " ");
        return at == std::string::npos ? -1L : std::stol(counters.substr(at + name.size() + 1));
    };
    EXPECT_EQ(count(early, "pens"), count(before, "pens") + 4) << result.describe();
    EXPECT_EQ(count(early, "palettes"), count(before, "palettes") + 1) << result.describe();
    EXPECT_EQ(count(early, "dcs"), count(before, "dcs")) << result.describe();
    EXPECT_EQ(result.lines[4], "exit 0 ticks 1000000");
}

} // namespace
