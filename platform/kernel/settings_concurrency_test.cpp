// Settings files shared by several processes at once: writers that race, a program
// that appends under the writers' lock, readers that look while they write, and
// writers killed in the middle of a write.
#include "win16.h"

#include "kernel/kernel_test_support.h"
#include "kernel/settings_temporary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using kernel_test::ReadBytes;
using kernel_test::ScopedEnvironment;
using kernel_test::TemporaryDirectory;
using kernel_test::WriteBytes;

namespace {

// Children that start together: each waits until the parent closes the gate.
class Gate {
  public:
    Gate() { EXPECT_EQ(pipe(fds_), 0); }
    ~Gate() { Open(); }
    void Wait() {
        ::close(fds_[1]);
        char byte;
        while (::read(fds_[0], &byte, 1) > 0) {
        }
    }
    void Open() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }

  private:
    int fds_[2] = {-1, -1};
};

pid_t Spawn(Gate& gate, const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        gate.Wait();
        _exit(body());
    }
    return child;
}

int ExitCode(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class SettingsConcurrencyTest : public ::testing::Test {
  protected:
    TemporaryDirectory root;
    std::string windir = root / "windows";
    ScopedEnvironment environment{"ZANDORINE_WINDIR", windir.c_str()};

    void SetUp() override { ASSERT_EQ(mkdir(windir.c_str(), 0700), 0); }

    // Every entry but the settings file and the writers' lock file.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const std::string& name : TemporaryDirectory::EntriesOf(windir))
            if (name != "control.ini" && name != ".zandorine.lock") names.push_back(name);
        return names;
    }
};

std::vector<std::string> KeysOf(const char* section) {
    std::vector<char> buffer(1 << 16);
    int length = GetPrivateProfileString(section, nullptr, "", buffer.data(), int(buffer.size()),
                                         "control.ini");
    std::vector<std::string> keys;
    for (int at = 0; at < length;) {
        keys.emplace_back(&buffer[size_t(at)]);
        at += int(keys.back().size()) + 1;
    }
    return keys;
}

// Four writers under two spellings, an appender that takes the writers' lock as any
// program may, and a reader that watches the key count, which only grows.
TEST_F(SettingsConcurrencyTest, ConcurrentWritersAndAppendsLoseNothing) {
    constexpr int kWriters = 4, kKeys = 60, kAppends = 60;
    WriteBytes(windir + "/control.ini", "; shared\n[s]\n");
    Gate gate;
    std::vector<pid_t> writers;
    for (int writer = 0; writer < kWriters; ++writer)
        writers.push_back(Spawn(gate, [writer] {
            const char* name = writer % 2 ? "CONTROL.INI" : "control.ini";
            for (int key = 0; key < kKeys; ++key) {
                std::string keyName = "w" + std::to_string(writer) + "k" + std::to_string(key);
                if (!WritePrivateProfileString("s", keyName.c_str(), "1", name)) return 1;
            }
            return 0;
        }));
    std::string windir = this->windir;
    pid_t appender = Spawn(gate, [windir] {
        for (int line = 0; line < kAppends; ++line) {
            int lock = open((windir + "/.zandorine.lock").c_str(), O_RDWR | O_CREAT, 0600);
            if (lock < 0 || flock(lock, LOCK_EX) != 0) return 1;
            int file = open((windir + "/control.ini").c_str(), O_WRONLY | O_APPEND);
            std::string text = "a" + std::to_string(line) + "=1\n";
            bool written =
                file >= 0 && write(file, text.data(), text.size()) == ssize_t(text.size());
            close(file);
            close(lock);
            if (!written) return 1;
        }
        return 0;
    });
    pid_t reader = Spawn(gate, [] {
        size_t seen = 0;
        for (int look = 0; look < 400; ++look) {
            size_t count = KeysOf("s").size();
            if (count < seen) return 1; // a torn or an older file
            seen = count;
        }
        return 0;
    });
    gate.Open();
    for (pid_t writer : writers)
        EXPECT_EQ(ExitCode(writer), 0);
    EXPECT_EQ(ExitCode(appender), 0);
    EXPECT_EQ(ExitCode(reader), 0) << "a reader saw the file lose keys";

    std::vector<std::string> keys = KeysOf("s");
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> expected;
    for (int writer = 0; writer < kWriters; ++writer)
        for (int key = 0; key < kKeys; ++key)
            expected.push_back("w" + std::to_string(writer) + "k" + std::to_string(key));
    for (int line = 0; line < kAppends; ++line)
        expected.push_back("a" + std::to_string(line));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(TemporaryDirectory::EntriesOf(windir),
              (std::vector<std::string>{".zandorine.lock", "control.ini"}));
}

// A writer killed at any moment leaves the old file or the new one, and any
// temporary file it left is gone after the next write in the folder.
TEST_F(SettingsConcurrencyTest, KilledWritersLeaveNothingBehindTheNextWrite) {
    std::string big = "[s]\n";
    while (big.size() < 2'000'000)
        big += "key" + std::to_string(big.size()) + "=a value of some length\n";
    WriteBytes(windir + "/control.ini", big);
    int leftBehind = 0;
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE(run);
        Gate gate;
        pid_t writer = Spawn(gate, []() -> int {
            for (int round = 0;; ++round)
                WritePrivateProfileString("s", "round", std::to_string(round).c_str(),
                                          "control.ini");
        });
        gate.Open();
        timespec pause{0, (run * 37 % 150) * 1'000'000L};
        nanosleep(&pause, nullptr);
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        leftBehind += !Leftovers().empty();
        std::string file = *ReadBytes(windir + "/control.ini");
        ASSERT_EQ(file.substr(0, big.size()), big) << "a killed write damaged the file";
        ASSERT_TRUE(
            WritePrivateProfileString("s", "after", std::to_string(run).c_str(), "control.ini"));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
    std::printf("killed writers left a temporary file in %d of 30 runs\n", leftBehind);
}

// Only temporary files that nobody holds are removed: a live writer's stays, and so do
// files that only look alike.
TEST_F(SettingsConcurrencyTest, CleanupSparesLiveWritersAndLookalikes) {
    WriteBytes(windir + "/control.ini", "[s]\nk=1\n");
    int folder = open(windir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    // A writer that died after making its temporary file.
    ASSERT_EQ(kernel_test::RunInChild([folder] {
                  kernel::TemporaryFile temporary;
                  return kernel::CreateTemporary(folder, "control.ini", temporary) ? 0 : 1;
              }),
              0);
    ASSERT_EQ(Leftovers().size(), 1u);
    std::string stale = Leftovers().front();
    // A writer that is still at work, in another process.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    Gate finish;
    pid_t live = fork();
    if (live == 0) {
        kernel::TemporaryFile temporary;
        bool made = kernel::CreateTemporary(folder, "CONTROL.INI", temporary);
        (void)!write(ready[1], made ? "1" : "0", 1);
        finish.Wait();
        _exit(0);
    }
    char made = 0;
    ASSERT_EQ(read(ready[0], &made, 1), 1);
    ASSERT_EQ(made, '1');
    std::vector<std::string> both = Leftovers();
    ASSERT_EQ(both.size(), 2u);
    std::string alive = both[0] == stale ? both[1] : both[0];
    // Files that are not ours to remove.
    const std::vector<std::string> lookalikes = {
        ".control.ini.backup", "control.ini.zandorine-Ab12Cd", ".control.ini.zandorine-Ab12C",
        ".control.ini.zandorine-Ab_2Cd"};
    for (const std::string& name : lookalikes)
        WriteBytes(windir + "/" + name, "mine");
    std::string theirs = ".other.ini.zandorine-XyZ123";
    if (geteuid() == 0) {
        WriteBytes(windir + "/" + theirs, "theirs");
        ASSERT_EQ(chown((windir + "/" + theirs).c_str(), 65534, 65534), 0);
    }

    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "control.ini"));
    std::vector<std::string> entries = TemporaryDirectory::EntriesOf(windir);
    auto has = [&](const std::string& name) {
        return std::find(entries.begin(), entries.end(), name) != entries.end();
    };
    EXPECT_FALSE(has(stale)) << "the dead writer's file stayed";
    EXPECT_TRUE(has(alive)) << "the live writer's file was removed";
    for (const std::string& name : lookalikes)
        EXPECT_TRUE(has(name)) << name;
    if (geteuid() == 0) EXPECT_TRUE(has(theirs)) << "another user's file was removed";
    finish.Open();
    EXPECT_EQ(ExitCode(live), 0);
    close(folder);
    close(ready[0]);
    close(ready[1]);
}

} // namespace
