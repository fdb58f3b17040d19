// The two command lines answered before the module starts, and every near miss that stays
// the module's own command line.
#include "kernel/kernel_test_support.h"
#include "kernel/program_information.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kernel {
namespace {

using kernel_test::ScopedEnvironment;
using testing::HasSubstr;

TEST(ProgramInformation, HelpNamesTheModesTheEnvironmentAndTheSettingsFolder) {
    // The blank in the folder name shows that the path is printed as it is, without quoting.
    ScopedEnvironment windir("ZANDORINE_WINDIR", "/srv/saver settings");
    auto text = ProgramInformation({"--help"}, "zandrin");
    ASSERT_TRUE(text);
    EXPECT_THAT(*text, testing::StartsWith("usage: zandrin /s | /c | [TEXT]\n"));
    for (const char* part :
         {"/s, -s, s", "/c, -c, c", "any other text", "control.ini", "~/.config/zandorine",
          "(here: /srv/saver settings)", "ZANDORINE_WINDIR", "ZANDORINE_HELPDIR", "ZANDORINE_SCALE",
          "ZANDORINE_LOCK_DIR", "ZANDORINE_BACKEND", "libexec/xscreensaver/zandorine"})
        EXPECT_THAT(*text, HasSubstr(part));
    // Measures each line without its newline: the first runs from 0 to 31, and the next starts at
    // 32. The condition sets the end before the body uses it.
    for (size_t start = 0, end; (end = text->find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 80u) << text->substr(start, end - start);
}

TEST(ProgramInformation, HelpSaysWhereTheSettingsAreWithoutTheVariable) {
    ScopedEnvironment windir("ZANDORINE_WINDIR", nullptr);
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    // With the two variables that come first out of the way, the folder must be built from HOME
    // plus "/.config/zandorine".
    ScopedEnvironment home("HOME", "/home/someone");
    EXPECT_THAT(*ProgramInformation({"--help"}, "zandrin"),
                HasSubstr("(here: /home/someone/.config/zandorine)"));
}

TEST(ProgramInformation, VersionIsOneLine) {
    auto text = ProgramInformation({"--version"}, "zandrin");
    ASSERT_TRUE(text);
    // The whole text must match, so the fallback "unknown" fails here: the build has to define
    // ZANDORINE_VERSION as three numbers with dots.
    EXPECT_THAT(*text, testing::MatchesRegex("zandrin \\(Zandorine\\) [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST(ProgramInformation, OnlyTheTwoExactWordsAreAnswered) {
    // The empty list tests the count check. The others differ by case, dashes, a trailing blank or
    // "=", or by a second argument before or after "--help".
    const std::vector<std::vector<std::string>> others = {
        {},       {"/s"},      {"/c"},           {"--HELP"},   {"-help"},
        {"-h"},   {"--help "}, {"--version="},   {"-version"}, {"--help", "/s"},
        {"help"}, {"--"},      {"/s", "--help"},
    };
    for (const auto& arguments : others)
        EXPECT_FALSE(ProgramInformation(arguments, "zandrin")) << testing::PrintToString(arguments);
}

} // namespace
} // namespace kernel
