// The saver as a user sees it, through the whole module on the headless backend: what it
// loads, what it draws, how often it ticks.
#include "support/saver_script.h"

#include "animation/saver_window_proc.h"
#include "host/host.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using support::Child;

// Runs the whole module in a forked child and compares the lines that its script reports. The
// steps look at the module's variables or at the framebuffer inside the child and turn them into
// text, because the parent cannot see the child's memory. Most tests fix firstIdle, which sets how
// far the animation has come when the step looks, and set settleIdles to 0, so the run is stopped
// at the next idle call and closes with "kept running". Line breaks in strings are spelled out
// first, since a report would turn them into blanks.
std::string Escaped(const char* text) {
    std::string out;
    for (; *text; ++text)
        out += *text == '\n' ? std::string("\\n") : std::string(1, *text);
    return out;
}

// The saver window's pixels, counted by colour.
std::map<uint32_t, size_t> CountColours(Child& child) {
    // The map keeps the colours in ascending order, which gives the reports a fixed order.
    std::map<uint32_t, size_t> counts;
    // Takes whatever window is on top, so it must be called while no dialog covers the saver.
    backend::Framebuffer frame = child.backend.framebuffer(child.backend.topWindow());
    // Rows are found by pitch while x stops at the width, so entries beyond the visible part of a
    // row are not counted.
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            counts[frame.pixels[size_t(y) * frame.pitch + x]]++;
    return counts;
}

// Lists each colour once, in ascending order and without its count, as in "colours 000000 ff0000".
std::string ColourReport(Child& child) {
    std::string text = "colours";
    for (auto [colour, count] : CountColours(child)) {
        char entry[32];
        std::snprintf(entry, sizeof entry, " %06x", colour);
        text += entry;
    }
    return text;
}

TEST(SaverRun, LoadsTheStringTableAndTheSettingsAtCreation) {
    support::SaverScript script;
    // The file name is in lower case here and in upper case in the other tests, so the module has
    // to find both spellings.
    script.files["control.ini"] = "[ScreenSaver.Zandorine]\nLine1=70000\nLine2=-3\nLine3=65533\n"
                                  "Colour1=300 0 0\nColour2=0 0 0\nColour3=65535 65535 65535\n";
    script.steps = {[](Child& child) {
        child.report(SaverSectionName);
        for (const char* text :
             {SaverStrings.PWProtectedKeyName, SaverStrings.SettingsFileName,
              SaverStrings.PasswordSectionName, SaverStrings.PasswordKeyName,
              SaverStrings.PasswordMismatchText, SaverStrings.ChangePasswordCaption,
              SaverStrings.OldPasswordWrongText, SaverStrings.HelpNoMemoryText,
              SaverStrings.PasswordHelpFileName})
            child.report(Escaped(text));
        // Each entry is count/mode. The modes follow from the colours: 300 0 0 gives 0, three
        // zeros give 1 and three times 65535 gives 2.
        std::string trails = "trails";
        for (const PolygonTrail& trail : PolygonTrails)
            trails +=
                " " + std::to_string(trail.LineCount) + "/" + std::to_string(trail.ColourMode);
        child.report(trails);
    }};
    script.settleIdles = 0;
    support::RunResult result = support::RunSaverScript(script);
    EXPECT_EQ(
        result.lines,
        (std::vector<std::string>{
            "ScreenSaver.Zandorine", "PWProtected", "control.ini", "ScreenSaver", "Password",
            "The values for New Password and Retype New Password do not match.\\n\\nTry again.",
            "Change Password",
            "The value for Old Password is not correct.\\n\\nCheck your screen-saver password, "
            "and then try again.",
            "Not enough memory to start Help.\\n\\nQuit one or more applications to increase "
            "available memory, and then try again.",
            "control.hlp",
            // 70000 reads as 4464 and runs as 40; -3 reads as 0; 65533 (a stored -3) as 0.
            "trails 40/0 0/1 40/2", "kept running"}))
        << result.describe();
}

TEST(SaverRun, DrawsTrailsInTheirColoursOnBlack) {
    support::SaverScript script;
    // The blue of 225 is e1 in hex, so the sorted report reads black, 0000e1, green, red. The
    // desktop's 336699 must be missing from it.
    script.files["CONTROL.INI"] = "[ScreenSaver.Zandorine]\nClearScreen=1\nLine1=40\nLine2=5\n"
                                  "Line3=1\nColour1=255 0 0\nColour2=0 255 0\nColour3=0 0 225\n";
    // Clear Screen paints over the desktop the window starts with.
    script.before = [](Child& child) {
        // One entry for each pixel of the script's 320 x 240 screen.
        child.backend.setDesktopImage(std::vector<uint32_t>(320 * 240, 0x336699));
    };
    script.steps = {[](Child& child) { child.report(ColourReport(child)); }};
    // About 60 ticks, more than the 40 copies of the longest trail, so old copies are being erased
    // by then and must leave no colour but black.
    script.firstIdle = 60;
    script.settleIdles = 0;
    support::RunResult result = support::RunSaverScript(script);
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"colours 000000 0000e1 00ff00 ff0000", "kept running"}))
        << result.describe();
}

TEST(SaverRun, HiddenPolygonsDrawNothing) {
    support::SaverScript script;
    // On a cleared screen any colour besides black would come from a polygon that should be
    // hidden.
    script.files["CONTROL.INI"] =
        "[ScreenSaver.Zandorine]\nClearScreen=1\nLine1=0\nLine2=0\nLine3=0\n";
    script.steps = {[](Child& child) { child.report(ColourReport(child)); }};
    script.firstIdle = 60;
    script.settleIdles = 0;
    support::RunResult result = support::RunSaverScript(script);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"colours 000000", "kept running"}))
        << result.describe();
}

TEST(SaverRun, WithoutClearScreenTheTrailsMoveOverTheDesktop) {
    support::SaverScript script;
    // No colours are set, so the trails take the default white.
    script.files["CONTROL.INI"] = "[ScreenSaver.Zandorine]\nLine1=3\nLine2=3\nLine3=3\n";
    script.before = [](Child& child) {
        child.backend.setDesktopImage(std::vector<uint32_t>(320 * 240, 0x336699));
    };
    script.steps = {[](Child& child) {
        // "Most" means more than half: over 38400 of the 76800 pixels.
        std::map<uint32_t, size_t> counts = CountColours(child);
        // The desktop shows through; the trails are white; the erased copies cut black lines.
        child.report("desktop most " + std::to_string(counts[0x336699] > 320 * 240 / 2));
        child.report("white " + std::to_string(counts[0xFFFFFF] > 0));
        child.report("black " + std::to_string(counts[0x000000] > 0));
        // The three lookups above create their keys even at a count of zero, so the size is at
        // least 3 here and the difference counts only foreign colours.
        child.report("others " + std::to_string(counts.size() - 3));
    }};
    // Far more ticks than the three copies of a trail, so erasing has begun and black must show.
    script.firstIdle = 40;
    script.settleIdles = 0;
    support::RunResult result = support::RunSaverScript(script);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"desktop most 1", "white 1", "black 1",
                                                      "others 0", "kept running"}))
        << result.describe();
}

// Counts in the child only; the parent's copy stays 0, which is why the step reports the number.
long TickCount;
void CountTicks(const PolygonTrail*, const PolygonPaintList*, const EdgeHitList*) {
    ++TickCount;
}

TEST(SaverRun, TicksEvery25Milliseconds) {
    support::SaverScript script;
    // Installed before the module starts, so that the first tick is counted too.
    script.before = [](Child&) { SaverTickWatch = CountTicks; };
    script.steps = {[](Child& child) {
        // The clock is virtual: at 5000 ms it gives 200 expected ticks, however fast the test
        // machine is.
        child.report("ticks " + std::to_string(TickCount) + " at " +
                     std::to_string(child.backend.nowMs() / 25));
    }};
    script.firstIdle = 200;
    script.settleIdles = 0;
    support::RunResult result = support::RunSaverScript(script);
    // The step's line and the closing one; the first is parsed below.
    ASSERT_EQ(result.lines.size(), 2u) << result.describe();
    long ticks = 0, expected = 0;
    ASSERT_EQ(std::sscanf(result.lines[0].c_str(), "ticks %ld at %ld", &ticks, &expected), 2);
    // Without this floor, two small but equal numbers would pass the comparison below, which
    // allows one tick of difference because the clock may be read between ticks.
    EXPECT_GE(ticks, 190);
    EXPECT_NEAR(ticks, expected, 1) << result.lines[0];
}

TEST(SaverRun, OnlyTheWholeSaverWordsStartTheSaver) {
    struct Case {
        const char* text;
        bool saver;
    } cases[] = {
        {"/s", true},       {"-s", true},    {"s", true},    {"/S", true},
        {"-S", true},       {"S", true},     {"/s ", false}, {" /s", false},
        {"/s:1234", false}, {"/s x", false}, {"ss", false},  {"", false},
    };
    for (const Case& c : cases) {
        support::SaverScript script;
        script.commandLine = c.text;
        // Ends a started saver at its first idle call, so the accepted words cost little time.
        script.steps = {[](Child& child) { child.backend.requestQuit(); }};
        script.firstIdle = 1;
        script.settleIdles = 0;
        // Runs after the module has returned, so it relies on SaverWindow keeping its value once
        // the window has been in use.
        script.after = [](Child& child, int) {
            child.report(SaverWindow ? "saver window" : "no saver window");
        };
        support::RunResult result = support::RunSaverScript(script);
        ASSERT_FALSE(result.lines.empty()) << c.text << ": " << result.describe();
        // The front line is the one reported above; the closing line of the script comes after it.
        EXPECT_EQ(result.lines.front(), c.saver ? "saver window" : "no saver window")
            << "\"" << c.text << "\": " << result.describe();
    }
}

} // namespace
