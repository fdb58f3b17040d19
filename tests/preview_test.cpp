// zandrin-preview, run as a program: its trace, its PNG and its options.
#include "support/module_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the preview program through a shell and checks what it prints, writes and returns.
// RunPreview builds the command and gives back the exit code and the merged output cut into lines.
// The Preview fixture owns a temporary folder in which SettingsFile puts the settings and the PNG
// test its picture, so the file must be written before the command that names it runs. Trace lines
// are compared word for word where the numbers are known, and otherwise parsed and checked against
// each other.
struct Output {
    // Stays -1 when the pipe cannot be opened or the shell ends by a signal, so such a run matches
    // neither the 0 nor the 2 that the tests expect.
    int exitCode = -1;
    std::vector<std::string> lines; // stdout and stderr together
};

// The arguments reach the shell unquoted: it splits them at blanks, so a path with a blank in it
// would arrive as two words.
Output RunPreview(const std::string& arguments) {
    // A preview that hangs is stopped after a minute (code 124).
    std::string command = "timeout 60 " + std::string(ZANDORINE_BINARY_DIR) + "/zandrin-preview " +
                          arguments + " 2>&1";
    Output output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::string line;
    // The int keeps EOF apart from a byte of value 255, which a plain char could not do.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        // An empty line is kept as an empty string; text after the last newline is not added.
        if (c == '\n') {
            output.lines.push_back(line);
            line.clear();
        } else {
            line += char(c);
        }
    }
    // Waits for the command, so it comes after the output has been read to its end; closing
    // earlier could cut off a program that is still writing.
    int status = pclose(pipe);
    output.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

class Preview : public ::testing::Test {
  protected:
    // A second call within one test replaces the file. The path it returns is good only as long as
    // the fixture lives.
    std::string SettingsFile(const std::string& contents) {
        folder_.write("settings.ini", contents);
        return (folder_.path() / "settings.ini").string();
    }
    support::TempDir folder_;
};

TEST_F(Preview, TraceStartsWithTheHandWorkedCopiesOfSeedOne) {
    // One tick from an empty settings file: each draw line repeats the eight coordinates of its
    // start line, and the erase lines hold zeros because no older copy exists yet.
    Output out = RunPreview("--settings " + SettingsFile("") + " --seed 1 --ticks 1 --trace");
    ASSERT_EQ(out.exitCode, 0);
    std::vector<std::string> expected = {
        "start 1 41 227 574 100 609 364 598 78 4 6 7 7 3 9 3 3 255 255 255",
        "start 2 435 422 347 156 391 204 62 153 4 4 3 8 10 7 9 8 255 255 255",
        "start 3 51 18 589 232 67 379 395 294 5 3 4 5 5 6 3 3 255 255 255",
        "draw 1 1 41 227 574 100 609 364 598 78 255 255 255",
        "draw 1 2 435 422 347 156 391 204 62 153 255 255 255",
        "draw 1 3 51 18 589 232 67 379 395 294 255 255 255",
        "erase 1 1 0 0 0 0 0 0 0 0",
        "erase 1 2 0 0 0 0 0 0 0 0",
        "erase 1 3 0 0 0 0 0 0 0 0",
    };
    // Compares the whole output, so an extra line, such as a bounce, or a changed order fails too.
    EXPECT_EQ(out.lines, expected);
}

// Each bounce of tick T was found on the copy that tick T + 1 draws: that coordinate stands
// at or beyond the edge named. A hidden polygon bounces without being drawn.
TEST_F(Preview, BouncesMatchTheCopiesDrawnNext) {
    std::string settings = SettingsFile("[ScreenSaver.Zandorine]\nLine1=0\nLine2=4\nLine3=9\n"
                                        "Colour2=0 0 0\nColour3=65535 65535 65535\n");
    // The small 64x48 screen makes the polygons meet its edges often enough within 300 ticks for
    // the counts at the end.
    std::string arguments =
        "--settings " + settings + " --size 64x48 --seed 77 --ticks 300 --trace";
    Output out = RunPreview(arguments);
    ASSERT_EQ(out.exitCode, 0);
    EXPECT_EQ(RunPreview(arguments).lines, out.lines) << "the same seed gives the same run";

    // The groups are tick, polygon, axis, corner letter and edge. The pattern alone would let "xA
    // top" through; the loop below checks that axis and edge agree.
    const std::regex bounce("bounce (\\d+) ([123]) ([xy])([ABCD]) (left|right|top|bottom)");
    std::map<std::pair<long, int>, std::vector<int>> drawn; // (tick, polygon) -> copy
    std::map<int, int> bounces;
    // Collects the draws in a pass of their own, because a bounce of tick T is checked against the
    // draw of tick T + 1, which the trace prints later.
    for (const std::string& line : out.lines) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "draw") {
            long tick;
            int polygon;
            words >> tick >> polygon;
            std::vector<int> copy(8);
            for (int& value : copy)
                words >> value;
            int r, g, b;
            // A failed extraction leaves the stream failed, so this one test also covers the tick,
            // the polygon and the eight coordinates read before it.
            ASSERT_TRUE(words >> r >> g >> b) << line;
            if (polygon == 2) { // Random: never 255
                EXPECT_TRUE(r <= 254 && g <= 254 && b <= 254) << line;
            }
            drawn[{tick, polygon}] = copy;
        }
    }
    for (const std::string& line : out.lines) {
        if (line.rfind("bounce", 0) != 0) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, bounce)) << line;
        long tick = std::stol(m[1]);
        int polygon = std::stoi(m[2]);
        // Copies are stored as x, y pairs: "yC" gives 2 * 2 + 1 = 5, the sixth number of the draw
        // line.
        int coordinate = (m[4].str()[0] - 'A') * 2 + (m[3] == "y" ? 1 : 0);
        std::string edge = m[5];
        EXPECT_EQ(edge == "left" || edge == "right", m[3] == "x") << line;
        // Counted before the skip below, so the hidden polygon and the last tick are included.
        bounces[polygon]++;
        // Polygon 1 has no draw lines, and a bounce of tick 300 would need a tick 301 that is not
        // run.
        if (polygon == 1 || tick == 300) continue;
        auto next = drawn.find({tick + 1, polygon});
        ASSERT_NE(next, drawn.end()) << line;
        int value = next->second[size_t(coordinate)];
        // At the right of a 64 wide screen, 64 passes and 63 fails; at the left, 0 passes and 1
        // fails.
        int bound = m[3] == "x" ? 64 : 48;
        if (edge == "left" || edge == "top")
            EXPECT_LT(value, 1) << line;
        else
            EXPECT_GE(value, bound) << line;
    }
    for (long tick = 1; tick <= 300; ++tick)
        EXPECT_EQ(drawn.count({tick, 1}), 0u);
    // Indexing creates a zero for a polygon that never bounced, so a missing one fails here as
    // well.
    EXPECT_GT(bounces[1], 0) << "the hidden polygon bounces too";
    EXPECT_GT(bounces[2], 0);
    EXPECT_GT(bounces[3], 0);
}

TEST_F(Preview, WritesTheLastFrameAsPng) {
    std::string png = (folder_.path() / "frame.png").string();
    Output out =
        RunPreview("--settings " + SettingsFile("[ScreenSaver.Zandorine]\nClearScreen=1\n") +
                   " --size 200x100 --seed 3 --ticks 50 --png " + png);
    ASSERT_EQ(out.exitCode, 0);
    // Without --trace a successful run prints nothing, neither on stdout nor on stderr.
    EXPECT_TRUE(out.lines.empty());
    std::optional<std::string> bytes = folder_.read("frame.png");
    ASSERT_TRUE(bytes.has_value());
    // Guards the reads below, which reach up to byte 23.
    ASSERT_GT(bytes->size(), 24u);
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
    // Reads a big-endian 32-bit number. The width stands at 16, after the 8 byte signature and the
    // length and type of the first chunk, 4 bytes each; the height follows at 20. The casts stop a
    // signed char from spreading its sign: the 0xC8 of width 200 would otherwise count as -56.
    auto word = [&](size_t at) {
        return (uint8_t((*bytes)[at]) << 24) | (uint8_t((*bytes)[at + 1]) << 16) |
               (uint8_t((*bytes)[at + 2]) << 8) | uint8_t((*bytes)[at + 3]);
    };
    EXPECT_EQ(word(16), 200u);
    EXPECT_EQ(word(20), 100u);
}

TEST_F(Preview, BadOptionsSayWhichAndWhyThenGiveTheUsageAndCode2) {
    const struct {
        const char* arguments;
        const char* why; // the start of the first line
    } cases[] = {
        {"--bogus", "zandrin-preview: unknown option --bogus"},
        {"--size 0x10", "zandrin-preview: --size \"0x10\" is not WIDTHxHEIGHT"},
        {"--size 10", "zandrin-preview: --size \"10\" is not WIDTHxHEIGHT"},
        {"--size 10x", "zandrin-preview: --size \"10x\" is not WIDTHxHEIGHT"},
        {"--seed x", "zandrin-preview: --seed \"x\" is not a number"},
        {"--seed -1", "zandrin-preview: --seed \"-1\" is not a number"},
        {"--ticks", "zandrin-preview: --ticks needs a value"},
        {"--ticks 5x", "zandrin-preview: --ticks \"5x\" is not a number"},
        {"--png", "zandrin-preview: --png needs a value"},
        {"extra", "zandrin-preview: unexpected argument \"extra\""},
    };
    for (const auto& c : cases) {
        Output out = RunPreview(c.arguments);
        EXPECT_EQ(out.exitCode, 2) << c.arguments;
        // Stops the test here, since both lines are indexed next.
        ASSERT_EQ(out.lines.size(), 2u) << c.arguments;
        // Only the start is compared, so the message may go on after the quoted part.
        EXPECT_EQ(out.lines[0].rfind(c.why, 0), 0u) << out.lines[0];
        EXPECT_EQ(out.lines[1].rfind("usage: zandrin-preview", 0), 0u) << c.arguments;
    }
}

TEST_F(Preview, HelpPrintsTheUsageAndEveryOptionOnStdoutAndEndsWith0) {
    // With stdout thrown away nothing is left: all of it went there.
    Output quiet = RunPreview("--help >/dev/null");
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.lines.empty());
    Output out = RunPreview("--help");
    ASSERT_EQ(out.exitCode, 0);
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ(out.lines[0].rfind("usage: zandrin-preview", 0), 0u);
    // Joined into one text, so an option may stand on whichever line the program likes.
    std::string all;
    for (const std::string& line : out.lines)
        all += line + "\n";
    // The two blanks put before each option ask for an indented entry; a mention after a single
    // blank or a bracket does not count.
    for (const char* option : {"--settings FILE", "--size WxH", "--seed N", "--ticks N", "--trace",
                               "--png FILE", "--help"})
        EXPECT_NE(all.find("  " + std::string(option)), std::string::npos) << option;
}

} // namespace
