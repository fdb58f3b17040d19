// The help viewer's file opening: only regular files of a sane size, and never a wait
// on something that is not a file.
#include "user/help/help_locate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string MakeFolder(const std::string& base, const char* name) {
    std::string path = base + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    return path;
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// In the settings folder, something that is no help file; in the help folder, the
// real one. The viewer passes over the first, at once, and finds the second.
TEST(HelpLocate, OnlyRegularFilesWithinTheLimitAreRead) {
    std::string pattern = ::testing::TempDir() + "zandorine-help-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data()));
    std::string settings = MakeFolder(pattern, "settings");
    std::string help = MakeFolder(pattern, "help");
    const std::string real = "#TOPIC 1 Contents\nThe real help.\n";
    Write(help + "/zandrin.hlp", real);

    struct Case {
        const char* name;
        void (*plant)(const std::string& path);
    } cases[] = {
        {"FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
        {"link to /dev/zero", [](const std::string& path) { symlink("/dev/zero", path.c_str()); }},
        {"folder", [](const std::string& path) { mkdir(path.c_str(), 0700); }},
        {"file over 4 MB",
         [](const std::string& path) {
             Write(path, "#TOPIC 1 Big\n" + std::string(4 * 1024 * 1024, 'x') + "\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string planted = settings + "/ZANDRIN.HLP";
        c.plant(planted);
        // In a child with an alarm, so that a viewer that waits on the FIFO or reads
        // /dev/zero for ever fails the test instead of hanging it.
        pid_t child = fork();
        if (child == 0) {
            alarm(10);
            setenv("ZANDORINE_WINDIR", settings.c_str(), 1);
            setenv("ZANDORINE_HELPDIR", help.c_str(), 1);
            std::optional<std::string> text = user::help::ReadHelpFile("ZANDRIN.HLP");
            _exit(text == real ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the viewer was stopped by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the planted file was read";
        std::filesystem::remove_all(planted);
    }
    // A regular file in the settings folder is the first place's, as before.
    Write(settings + "/Zandrin.hlp", "#TOPIC 1 Mine\n");
    setenv("ZANDORINE_WINDIR", settings.c_str(), 1);
    setenv("ZANDORINE_HELPDIR", help.c_str(), 1);
    EXPECT_EQ(user::help::ReadHelpFile("ZANDRIN.HLP"), "#TOPIC 1 Mine\n");
    unsetenv("ZANDORINE_WINDIR");
    unsetenv("ZANDORINE_HELPDIR");
    std::filesystem::remove_all(pattern);
}

} // namespace
