// Which window the hack draws into, from its options and XSCREENSAVER_WINDOW, and the
// command lines it refuses.
#include "kernel/hosted_arguments.h"

#include <gtest/gtest.h>

namespace kernel {
namespace {

using Kind = backend::DisplayTarget::Kind;

// One command line with the target it must give. A null `hostWindow` stands for an unset variable
// and "" for one set to nothing; both must count as no window. `window` is 0 for the kinds that
// carry no id.
struct TargetCase {
    std::vector<std::string> arguments;
    const char* hostWindow;
    Kind kind;
    unsigned long window;
};

// Walks the order of precedence row by row: the id option, then -window, then the host's window,
// then -root, then the try-out default. The decimal ids check the same parser as the hexadecimal
// ones: 44040199 is 0x2a00007 and 4194305 is 0x400001.
TEST(HostedArguments, ChoosesTheWindowToDrawInto) {
    const TargetCase cases[] = {
        {{}, nullptr, Kind::TryOutWindow, 0},
        {{}, "", Kind::TryOutWindow, 0},
        {{}, "0x2a00007", Kind::ForeignWindow, 0x2a00007},
        {{"-root"}, nullptr, Kind::RootWindow, 0},
        // XScreenSaver starts its hacks with -root and the window in the environment.
        {{"-root"}, "0x2a00007", Kind::ForeignWindow, 0x2a00007},
        {{"--root"}, "44040199", Kind::ForeignWindow, 44040199},
        {{"-window"}, "0x2a00007", Kind::TryOutWindow, 0},
        {{"-window-id", "0x400001"}, "0x2a00007", Kind::ForeignWindow, 0x400001},
        {{"--window-id", "4194305"}, nullptr, Kind::ForeignWindow, 4194305},
        // XScreenSaver's settings preview: the window id wins over -root and over the
        // host's window, in either order.
        {{"--root", "--window-id", "0x50d"}, nullptr, Kind::ForeignWindow, 0x50d},
        {{"-window-id", "0x50d", "-root"}, "0x2a00007", Kind::ForeignWindow, 0x50d},
    };
    for (const TargetCase& c : cases) {
        HostedArgumentsError error;
        auto parsed = ParseHostedArguments(c.arguments, c.hostWindow, error);
        // Must be an ASSERT, as the lines below dereference the result.
        ASSERT_TRUE(parsed) << error.message;
        EXPECT_FALSE(parsed->help);
        // The arguments are printed because all rows share these lines, and a failure would not
        // otherwise show its row.
        EXPECT_EQ(parsed->target.kind, c.kind) << testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed->target.windowId, c.window) << testing::PrintToString(c.arguments);
    }
}

TEST(HostedArguments, HelpWinsOverEverythingButAnUnknownOption) {
    for (const char* help : {"--help", "-help", "-h"}) {
        HostedArgumentsError error;
        // Without the help option this call would fail twice over: -root conflicts with -window,
        // and "junk" is no window id.
        auto parsed = ParseHostedArguments({"-root", help, "-window"}, "junk", error);
        ASSERT_TRUE(parsed) << help;
        EXPECT_TRUE(parsed->help);
    }
    HostedArgumentsError error;
    // The unknown option comes after --help, so this fails if parsing ever stops at the help
    // option.
    EXPECT_FALSE(ParseHostedArguments({"--help", "-fps"}, nullptr, error));
}

// Covers each way parsing can fail: an unknown option, a missing or malformed id, excluded
// combinations and a bad host window. 0x100000000 is one above the largest id accepted,
// 0xFFFFFFFF.
TEST(HostedArguments, RefusesWithAReasonThatNamesTheProblem) {
    const struct {
        std::vector<std::string> arguments;
        const char* hostWindow;
        const char* named; // a text the message must contain
    } cases[] = {
        {{"-fps"}, nullptr, "unknown option \"-fps\""},
        {{"/s"}, nullptr, "\"/s\""},
        {{"-window-id"}, nullptr, "needs a window id"},
        {{"-window-id", "0"}, nullptr, "\"0\" is not a window id"},
        {{"-window-id", "0x"}, nullptr, "not a window id"},
        {{"-window-id", "12abc"}, nullptr, "not a window id"},
        {{"-window-id", "-5"}, nullptr, "not a window id"},
        {{"-window-id", "0x100000000"}, nullptr, "not a window id"},
        {{"-root", "-window"}, nullptr, "-window excludes"},
        {{"-window", "-window-id", "0x50d"}, nullptr, "-window excludes"},
        {{}, "window", "XSCREENSAVER_WINDOW \"window\""},
    };
    for (const auto& c : cases) {
        HostedArgumentsError error;
        EXPECT_FALSE(ParseHostedArguments(c.arguments, c.hostWindow, error))
            << testing::PrintToString(c.arguments);
        // Looks for a part of the message, so the wording around it may change.
        EXPECT_NE(error.message.find(c.named), std::string::npos) << error.message;
        // The program prints the message and the usage together on one line, which a newline here
        // would split.
        EXPECT_EQ(error.message.find('\n'), std::string::npos) << error.message;
    }
}

} // namespace
} // namespace kernel
