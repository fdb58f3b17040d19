// The start-up, from the program's arguments to WinMain, and the instance lock
// that tells WinMain whether another instance runs on this desktop.
#include "win16.h"

#include "kernel/kernel_test_support.h"
#include "kernel/display_identity.h"
#include "kernel/startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <poll.h>
#include <string>

using kernel_test::RunInChild;
using kernel_test::ScopedEnvironment;
using kernel_test::TemporaryDirectory;

namespace {

struct WinMainCall {
    HINSTANCE instance = 0;
    HINSTANCE previous = 0;
    std::string commandLine;
    int show = -1;
};

WinMainCall lastCall;
std::function<int(const WinMainCall&)> winMainBody = [](const WinMainCall&) { return 0; };

} // namespace

// This test program's module.
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    lastCall = {hInstance, hPrevInstance, lpCmdLine, nCmdShow};
    lpCmdLine[0] = '\0'; // the buffer is the program's to change
    return winMainBody(lastCall);
}

namespace {

class StartupTest : public ::testing::Test {
  protected:
    TemporaryDirectory locks;
    ScopedEnvironment lockDirectory{"ZANDORINE_LOCK_DIR", locks.path().c_str()};
    ScopedEnvironment backend{"ZANDORINE_BACKEND", "headless"};
};

TEST_F(StartupTest, ArgumentsBecomeTheCommandLine) {
    struct Case {
        std::vector<const char*> argv;
        const char* commandLine;
    };
    const Case cases[] = {
        {{"zandrin"}, ""},
        {{"zandrin", "/s"}, "/s"},
        {{"zandrin", "/c:1234"}, "/c:1234"},
        {{"zandrin", "-S", "two  blanks", ""}, "-S two  blanks "},
    };
    winMainBody = [](const WinMainCall&) { return 42; };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* arg : c.argv)
            argv.push_back(const_cast<char*>(arg));
        argv.push_back(nullptr);
        EXPECT_EQ(kernel::StartModule(int(c.argv.size()), argv.data()), 42);
        EXPECT_EQ(lastCall.commandLine, c.commandLine);
        EXPECT_NE(lastCall.instance, 0);
        EXPECT_EQ(lastCall.instance, kernel::ModuleInstance());
        EXPECT_EQ(lastCall.previous, 0);
        EXPECT_EQ(lastCall.show, SW_SHOWNORMAL);
    }
}

// A child process that runs the module and holds its lock until told to go.
class RunningInstance {
  public:
    RunningInstance() {
        EXPECT_EQ(pipe(ready_), 0);
        EXPECT_EQ(pipe(release_), 0);
        pid_ = fork();
        if (pid_ == 0) {
            winMainBody = [this](const WinMainCall& call) {
                char byte = 'r';
                if (write(ready_[1], &byte, 1) != 1) return 100;
                pollfd wait{release_[0], POLLIN, 0};
                poll(&wait, 1, 30000); // never outlive a test that went wrong
                return call.previous != 0 ? 1 : 0;
            };
            _exit(kernel::RunModule("/s"));
        }
        // Wait until the child's WinMain runs, that is, until it holds the lock.
        pollfd wait{ready_[0], POLLIN, 0};
        started_ = poll(&wait, 1, 10000) == 1;
        EXPECT_TRUE(started_);
    }
    pid_t Pid() const { return pid_; }
    ~RunningInstance() {
        if (pid_ > 0) Stop();
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
            close(fd);
    }

    // Ends the child; its exit code tells whether it saw another instance.
    int Stop() {
        char byte = 'x';
        EXPECT_EQ(write(release_[1], &byte, 1), 1);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool started_ = false;
};

// Runs the module once in a child and tells whether it saw another instance.
bool SeesOtherInstance() {
    int code = RunInChild([] {
        winMainBody = [](const WinMainCall& call) { return call.previous != 0 ? 1 : 0; };
        return kernel::RunModule("/s");
    });
    EXPECT_TRUE(code == 0 || code == 1) << code;
    return code == 1;
}

TEST_F(StartupTest, PreviousInstanceWhileAnotherRuns) {
    EXPECT_FALSE(SeesOtherInstance());
    {
        auto first = std::make_unique<RunningInstance>();
        EXPECT_TRUE(SeesOtherInstance());
        auto second = std::make_unique<RunningInstance>();
        EXPECT_EQ(first->Stop(), 0) << "the first instance saw none before it";
        EXPECT_TRUE(SeesOtherInstance()) << "the second still runs";
        EXPECT_EQ(second->Stop(), 1);
    }
    EXPECT_FALSE(SeesOtherInstance()) << "the lock ends with the instance";
}

TEST_F(StartupTest, OtherDesktopsAreOtherInstances) {
    RunningInstance headless;
    ScopedEnvironment sdl("ZANDORINE_BACKEND", "sdl");
    ScopedEnvironment display("DISPLAY", ":57");
    EXPECT_FALSE(SeesOtherInstance());
    RunningInstance onDisplay;
    EXPECT_TRUE(SeesOtherInstance());
    // Other spellings of the same display are the same desktop.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    for (const std::string& same :
         std::vector<std::string>{":57.0", ":57.1", "unix:57", "localhost:57", "127.0.0.1:57.0",
                                  "unix/:57", std::string(host) + ":57"}) {
        ScopedEnvironment spelling("DISPLAY", same.c_str());
        EXPECT_TRUE(SeesOtherInstance()) << same;
    }
    for (const char* other : {":58", ":5", "otherhost:57"}) {
        ScopedEnvironment spelling("DISPLAY", other);
        EXPECT_FALSE(SeesOtherInstance()) << other;
    }
}

TEST(DisplayIdentityTest, OneNameForEverySpellingOfADisplay) {
    const std::pair<const char*, const char*> cases[] = {
        {":83", "local:83"},
        {":83.0", "local:83"},
        {"unix:83.2", "local:83"},
        {"unix/:83", "local:83"},
        {"localhost:83", "local:83"},
        {"127.0.0.1:83", "local:83"},
        {"::1:83", "local:83"},
        {"box:83", "local:83"},
        {"BOX.example.org:83.0", "local:83"},
        {"tcp/box:83", "local:83"},
        {":083", "local:83"},
        {"/tmp/.X11-unix/X83", "local:83"},
        {"otherhost:83", "otherhost:83"},
        {"OtherHost:83.1", "otherhost:83"},
        {"tcp/otherhost:83", "otherhost:83"},
        {"otherhost::83", "otherhost:83"},
        {"no display", "no display"},
        {":x", ":x"},
    };
    for (const auto& [display, identity] : cases)
        EXPECT_EQ(kernel::DisplayIdentity(display, "box.example.org"), identity) << display;
}

// When a lock folder cannot be used, the next one is; when none can, the instance is
// refused rather than let run beside another.
TEST_F(StartupTest, TheLockNeverFailsOpen) {
    std::string notAFolder = locks / "file";
    kernel_test::WriteBytes(notAFolder, "x");
    TemporaryDirectory temporary;
    ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", notAFolder.c_str());
    {
        ScopedEnvironment unusable("ZANDORINE_LOCK_DIR", notAFolder.c_str());
        RunningInstance other;
        EXPECT_TRUE(SeesOtherInstance()) << "the fallback folder holds the lock";
    }
    std::string fallback = temporary / ("zandorine-" + std::to_string(geteuid()));
    EXPECT_EQ(TemporaryDirectory::EntriesOf(fallback).size(), 2u) << "the lock and the gate";

    // A fallback folder that is open to others, or another user's, is not trusted, and
    // with no other lock the instance is refused (the headless backend has no display
    // lock), and says why.
    ASSERT_EQ(chmod(fallback.c_str(), 0777), 0);
    ScopedEnvironment unusable("ZANDORINE_LOCK_DIR", notAFolder.c_str());
    EXPECT_TRUE(SeesOtherInstance());
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int code = RunInChild([&] {
        dup2(ends[1], 2);
        winMainBody = [](const WinMainCall& call) {
            ReportPrevInstance("no saver started");
            return call.previous != 0 ? 1 : 0;
        };
        return kernel::RunModule("/s");
    });
    close(ends[1]);
    char text[512] = {};
    ASSERT_GT(read(ends[0], text, sizeof text - 1), 0);
    close(ends[0]);
    EXPECT_EQ(code, 1);
    EXPECT_THAT(std::string(text),
                ::testing::HasSubstr("cannot make sure that no other instance of "));
    EXPECT_THAT(std::string(text), ::testing::HasSubstr(": no saver started\n"));
    ASSERT_EQ(chmod(fallback.c_str(), 0700), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(fallback.c_str(), 65534, 65534), 0); // made in advance by nobody
        EXPECT_TRUE(SeesOtherInstance());
        ASSERT_EQ(chown(fallback.c_str(), 0, 0), 0);
    }
}

// The refused instance hears which one runs.
TEST_F(StartupTest, TheOtherInstanceIsNamedByItsPid) {
    RunningInstance other;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    RunInChild([&] {
        dup2(ends[1], 2);
        winMainBody = [](const WinMainCall&) {
            ReportPrevInstance("no saver started");
            return 0;
        };
        return kernel::RunModule("/s");
    });
    close(ends[1]);
    char text[512] = {};
    ASSERT_GT(read(ends[0], text, sizeof text - 1), 0);
    close(ends[0]);
    EXPECT_THAT(std::string(text),
                ::testing::MatchesRegex("zandorine: another instance of .* \\(pid " +
                                        std::to_string(other.Pid()) +
                                        "\\) runs on this desktop: no saver started\n"));
}

} // namespace
