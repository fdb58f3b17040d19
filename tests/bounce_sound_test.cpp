// The bounce clips in a whole saver run: which clip each bounce starts, which one
// plays on, silence with Sound off or without clips, and the stop at the end.
#include "support/module_run.h"

#include "animation/saver_window_proc.h"
#include "kernel/resources/module_image.h"
#include "kernel/resources/module_resources.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>

namespace {

using backend::headless::AudioRecord;

// Indexed by the Edge value of a hit, so the order has to follow the edge numbering. The words
// must also match what EdgeOfClip returns, because WatchTick compares the two as text.
const char* const EdgeNames[] = {"left", "right", "top", "bottom"};

// The clips tell themselves apart by their number of samples.
std::string EdgeOfClip(const AudioRecord& record) {
    switch (record.clip.samples.size()) {
    case 1526:
        return "left";
    case 1618:
        return "right";
    case 5604:
        return "top";
    case 5693:
        return "bottom";
    }
    // This text matches no entry of EdgeNames, so a clip of an unlisted length makes WatchTick
    // report the tick with the size it met.
    return "unknown clip of " + std::to_string(record.clip.samples.size()) + " samples";
}

// What the child's tick watch sees, kept in the child between ticks.
struct TickCheck {
    bool soundOn = true; // with Sound off, no tick may start a clip
    // Number of log records already compared, which is also the index of the first record of the
    // next tick. It stays valid only while the log drops no records from its front.
    size_t audioSeen = 0;
    int ticks = 0;
    int hits = 0;
    int multiHitTicks = 0;
    // Raised at a bottom hit that comes after a left hit in the same tick; bottom followed by left
    // does not count.
    int leftThenBottomTicks = 0;
};
// Kept at file scope because WatchTick is called as a plain function and gets only the trail, the
// paint list and the hits. SaverRun fills all three in the child before the run.
TickCheck Check;
backend::headless::HeadlessBackend* ChildBackend;
support::Child* ChildScript;

// After every tick: the clips started in this tick are the clips of its hits in the
// order of the bounce tests, and the last of them is the one still playing.
void WatchTick(const PolygonTrail*, const PolygonPaintList*, const EdgeHitList* hits) {
    // Builds two strings for the tick, one from the new log records and one from the hits. A left
    // hit followed by a bottom hit must give "left bottom " in both. A stop record adds "stop ",
    // so an unasked stop shows up as a difference too.
    const auto& log = ChildBackend->audioLog();
    std::string played, expected;
    for (size_t i = Check.audioSeen; i < log.size(); ++i)
        played += (log[i].play ? EdgeOfClip(log[i]) : "stop") + " ";
    bool sawLeft = false;
    for (int i = 0; i < hits->Count; ++i) {
        expected += std::string(EdgeNames[hits->Hits[i].Edge]) + " ";
        sawLeft = sawLeft || hits->Hits[i].Edge == EdgeLeft;
        if (sawLeft && hits->Hits[i].Edge == EdgeBottom) ++Check.leftThenBottomTicks;
    }
    ++Check.ticks;
    Check.hits += hits->Count;
    Check.multiHitTicks += hits->Count > 1;
    // Cleared only after the hits have been counted, so a silent run still proves that polygons
    // bounced while any record at all is reported.
    if (!Check.soundOn) expected.clear();
    if (played != expected)
        ChildScript->report("tick " + std::to_string(Check.ticks) + " played [" + played +
                            "] for hits [" + expected + "]");
    if (Check.soundOn && hits->Count > 0) {
        uint32_t now = ChildBackend->nowMs();
        // The test for a playing clip comes first, so log.back() is not reached when nothing
        // plays.
        if (!ChildBackend->audioPlayingAt(now) ||
            EdgeOfClip(log.back()) + " " !=
                std::string(EdgeNames[hits->Hits[hits->Count - 1].Edge]) + " ")
            ChildScript->report("tick " + std::to_string(Check.ticks) +
                                ": the last hit's clip is not the one playing");
    }
    // Moved on at the end of each tick, or the next tick would compare the same records again.
    Check.audioSeen = log.size();
}

int Plays(const auto& log) {
    int n = 0;
    for (const AudioRecord& r : log)
        n += r.play;
    return n;
}

// Sets up a run that ends by a key press once the wanted number of ticks is reached. The hooks run
// in the child, so the counts travel back to the test as report lines that Value reads.
support::RunOptions SaverRun(const char* settings, int ticks, bool soundOn = true) {
    support::RunOptions options;
    options.files["CONTROL.INI"] = settings;
    options.backend.screenWidth = 320;
    options.backend.screenHeight = 240;
    options.backend.quitAfterMs = 120000;
    options.backend.audioLogLimit = 0; // the tick watch counts records from the start
    options.before = [soundOn](support::Child& child) {
        // The reset must come before soundOn is set, since a fresh TickCheck has it true.
        Check = TickCheck{};
        Check.soundOn = soundOn;
        ChildBackend = &child.backend;
        ChildScript = &child;
        // A given seed keeps the bounces repeatable; the tests rely on double hits and
        // left-then-bottom hits turning up within their ticks.
        SaverSeedGiven = TRUE;
        SaverSeed = 1234;
        SaverTickWatch = WatchTick;
    };
    options.idle = [ticks](support::Child& child) {
        if (Check.ticks == ticks) child.backend.key(VK_SPACE);
        // Backstop for a run whose ticks stall or never equal the wanted count: with 1500 ticks it
        // quits after 6100 idle calls.
        if (child.idleCalls > 4 * ticks + 100) child.backend.requestQuit();
    };
    options.after = [](support::Child& child, int code) {
        const auto& log = child.backend.audioLog();
        child.report("code " + std::to_string(code));
        child.report("ticks " + std::to_string(Check.ticks));
        child.report("hits " + std::to_string(Check.hits));
        child.report("multi " + std::to_string(Check.multiHitTicks));
        child.report("left-then-bottom " + std::to_string(Check.leftThenBottomTicks));
        child.report("plays " + std::to_string(Plays(log)));
        child.report(std::string("ends with stop ") +
                     (!log.empty() && !log.back().play ? "yes" : "no"));
        child.report(std::string("playing after the end ") +
                     (child.backend.audioPlayingAt(child.backend.nowMs()) ? "yes" : "no"));
    };
    return options;
}

// Takes the number from the last line that starts with the name and a space, so "hits 12" gives
// 12. A missing line gives -1, which cannot be mistaken for a reported count of 0.
int Value(const support::RunResult& result, const std::string& name) {
    std::vector<std::string> lines = result.linesStartingWith(name + " ");
    return lines.empty() ? -1 : std::stoi(lines.back().substr(name.size() + 1));
}

TEST(BounceSound, EveryBounceStartsItsClipAndTheLastOfATickPlaysOn) {
    support::RunResult result =
        support::RunModuleInChild(SaverRun("[ScreenSaver.Zandorine]\nSound=1\n", 1500));
    ASSERT_TRUE(result.ok(0)) << result.describe();
    // WatchTick starts each of its complaints with "tick " and a number; the space keeps the
    // "ticks" total out of this check.
    EXPECT_TRUE(result.linesStartingWith("tick ").empty()) << result.describe();
    EXPECT_EQ(Value(result, "ticks"), 1500);
    // Without a tick of several hits, the checks on clip order and on the last clip would pass
    // without having tested anything.
    EXPECT_GT(Value(result, "multi"), 0) << "no tick with two bounces was seen";
    EXPECT_GT(Value(result, "left-then-bottom"), 0) << result.describe();
    EXPECT_EQ(Value(result, "plays"), Value(result, "hits"));
    EXPECT_EQ(result.linesStartingWith("ends with stop yes").size(), 1u);
}

TEST(BounceSound, SoundOffStartsNothing) {
    support::RunResult result =
        support::RunModuleInChild(SaverRun("[ScreenSaver.Zandorine]\nSound=0\n", 400, false));
    ASSERT_TRUE(result.ok(0)) << result.describe();
    // Shows that the silence is not just a run without bounces.
    EXPECT_GT(Value(result, "hits"), 10) << "the polygons bounced";
    EXPECT_EQ(Value(result, "plays"), 0);
    EXPECT_TRUE(result.linesStartingWith("tick ").empty()) << result.describe();
}

TEST(BounceSound, AllFourClipsMissingRunsSilently) {
    support::RunOptions options = SaverRun("[ScreenSaver.Zandorine]\nSound=1\n", 400);
    // Copied out before options.before is replaced, so that the new function can still install the
    // seed and the tick watch.
    auto install = options.before;
    options.before = [install](support::Child& child) {
        install(child);
        // The module as compiled, less its four WAVE resources.
        static std::vector<uint8_t> compiled, reduced;
        std::ifstream in(std::string(ZANDORINE_BINARY_DIR) + "/resources/zandrin.res",
                         std::ios::binary);
        compiled.assign(std::istreambuf_iterator<char>(in), {});
        std::optional<kernel::image::ModuleImage> module =
            kernel::image::DecodeImage(compiled.data(), compiled.size());
        if (!module) {
            child.report("no compiled module image");
            // Leaves "removed" unreported, so Value gives -1 and the test fails on the expected 4.
            return;
        }
        size_t before = module->resources.size();
        // Matches named types of exactly five characters that end in WAVE, whatever the first
        // character is; numbered types stay.
        std::erase_if(module->resources, [](const kernel::image::Resource& r) {
            return !r.type.isNumber && r.type.name.size() == 5 && r.type.name.ends_with("WAVE");
        });
        child.report("removed " + std::to_string(before - module->resources.size()));
        // The buffer is static, so the registered pointer stays valid after this function has
        // returned.
        reduced = kernel::image::EncodeImage(*module);
        kernel::RegisterModuleImage(reduced.data(), reduced.size());
    };
    support::RunResult result = support::RunModuleInChild(options);
    ASSERT_TRUE(result.ok(0)) << result.describe();
    EXPECT_EQ(Value(result, "removed"), 4);
    // WatchTick still expects clips here and reports each tick with hits, so this test looks at
    // the totals and not at the "tick " lines.
    EXPECT_EQ(Value(result, "ticks"), 400) << "the animation ran on";
    EXPECT_GT(Value(result, "hits"), 10);
    EXPECT_EQ(Value(result, "plays"), 0);
}

TEST(BounceSound, EndingTheSaverStopsTheClipAtOnce) {
    // The tick count has no effect on the ending here, because the idle function that uses it is
    // replaced below.
    support::RunOptions options = SaverRun("[ScreenSaver.Zandorine]\nSound=1\n", 100000);
    // End the saver in the idle right after the first clip has started.
    options.idle = [](support::Child& child) {
        // The newest record must be a start, so no further key is sent once a stop has been
        // logged.
        if (Plays(child.backend.audioLog()) > 0 && !child.backend.audioLog().empty() &&
            child.backend.audioLog().back().play) {
            child.report("stop asked at " + std::to_string(child.backend.nowMs()) + " with " +
                         std::to_string(child.backend.audioLog().back().timeMs +
                                        child.backend.audioLog().back().durationMs()) +
                         " still to play");
            child.backend.key(VK_SPACE);
        }
        if (child.idleCalls > 2000) child.backend.requestQuit();
    };
    support::RunResult result = support::RunModuleInChild(options);
    ASSERT_TRUE(result.ok(0)) << result.describe();
    ASSERT_FALSE(result.linesStartingWith("stop asked").empty()) << result.describe();
    // Needed beside the next check: a clip that had simply run out would also not be playing, but
    // would leave no stop record.
    EXPECT_EQ(result.linesStartingWith("ends with stop yes").size(), 1u) << result.describe();
    EXPECT_EQ(result.linesStartingWith("playing after the end no").size(), 1u) << result.describe();
}

} // namespace
