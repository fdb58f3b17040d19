// The settings files as files: where they are found, how they are replaced,
// and what a write does when the disk or the folder refuses it.
#include "win16.h"

#include "kernel/kernel_test_support.h"
#include "kernel/settings_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/stat.h>

using kernel_test::ReadBytes;
using kernel_test::RunInChild;
using kernel_test::ScopedEnvironment;
using kernel_test::TemporaryDirectory;
using kernel_test::WriteBytes;

namespace {

// A missing section, key or file shows up as "(none)", which keeps it apart from a key whose value
// is empty. The buffer holds 63 characters and the terminator, so expected values must be shorter
// than that.
std::string ReadString(const char* section, const char* key, const char* file) {
    char buffer[64];
    GetPrivateProfileString(section, key, "(none)", buffer, sizeof buffer, file);
    return buffer;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat
// records a test failure and then returns 0, because the structure starts zeroed.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The members depend on their order: windir is built from root, and environment takes windir's
// pointer. The windows folder itself is not created here, so a test either lets its first write
// make it or makes it before placing files there.
class SettingsFileTest : public ::testing::Test {
  protected:
    TemporaryDirectory root;
    std::string windir = root / "windows";
    ScopedEnvironment environment{"ZANDORINE_WINDIR", windir.c_str()};

    // Returns false if the folder already exists, so a test calls it at most once and before its
    // first settings write.
    bool EnsureSettingsDirectoryForTest() { return mkdir(windir.c_str(), 0700) == 0; }
};

// The cases run down the order of precedence: ZANDORINE_WINDIR is used as it stands,
// XDG_CONFIG_HOME gets "/zandorine" appended, and HOME gets "/.config/zandorine".
TEST(SettingsDirectoryTest, ComesFromTheEnvironment) {
    ScopedEnvironment home("HOME", "/home/someone");
    {
        ScopedEnvironment windir("ZANDORINE_WINDIR", "/opt/win");
        ScopedEnvironment config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(kernel::SettingsDirectory(), "/opt/win");
    }
    ScopedEnvironment windir("ZANDORINE_WINDIR", nullptr);
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(kernel::SettingsDirectory(), "/cfg/zandorine");
    }
    {
        // A relative XDG_CONFIG_HOME counts as not set, so the result falls through to HOME.
        ScopedEnvironment config("XDG_CONFIG_HOME", "relative/ignored");
        EXPECT_EQ(kernel::SettingsDirectory(), "/home/someone/.config/zandorine");
    }
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(kernel::SettingsDirectory(), "/home/someone/.config/zandorine");
}

TEST_F(SettingsFileTest, FirstWriteCreatesPrivateDirectoryAndFile) {
    // The read comes first, while the folder does not exist yet, to show that this gives the
    // default and no failure.
    EXPECT_EQ(ReadString("s", "k", "control.ini"), "(none)");
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "X!Y", "control.ini"));
    EXPECT_EQ(ModeOf(windir), 0700u);
    EXPECT_EQ(ModeOf(windir + "/control.ini"), 0600u);
    EXPECT_EQ(ReadString("screensaver", "password", "control.ini"), "X!Y");
}

TEST_F(SettingsFileTest, FileNamesIgnoreCase) {
    ASSERT_TRUE(WritePrivateProfileString("s", "Line1", "1", "control.ini"));
    ASSERT_TRUE(WritePrivateProfileString("s", "Colour1", "0 0 225", "CONTROL.INI"));
    // The second write, under another spelling, must have changed the existing file: a second
    // entry for CONTROL.INI would show here. The lock file stays behind after a write.
    EXPECT_EQ(TemporaryDirectory::EntriesOf(windir),
              (std::vector<std::string>{".zandorine.lock", "control.ini"}));
    EXPECT_EQ(ReadString("s", "colour1", "Control.Ini"), "0 0 225");
    EXPECT_EQ(GetPrivateProfileInt("s", "line1", 15, "CONTROL.INI"), 1u);

    // A file made under another spelling is found by every spelling.
    WriteBytes(windir + "/WIN.INI", "[w]\nk=v\n");
    EXPECT_EQ(ReadString("w", "k", "win.ini"), "v");
}

// With several spellings on disk, every spelling reads and writes one of them: the
// first in byte order.
TEST_F(SettingsFileTest, SeveralSpellingsAreStillOneFile) {
    ASSERT_EQ(mkdir(windir.c_str(), 0700), 0);
    // In ASCII the capitals come before the small letters, so the byte order is CONTROL.INI,
    // Control.ini, control.ini.
    for (const char* name : {"control.ini", "Control.ini", "CONTROL.INI"})
        WriteBytes(windir + "/" + name, std::string("[s]\nfile=") + name + "\n");
    // The last spelling matches no file on disk exactly, and it must still lead to CONTROL.INI.
    for (const char* name : {"control.ini", "CONTROL.INI", "cOnTrOl.InI"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadString("s", "file", name), "CONTROL.INI");
        ASSERT_TRUE(WritePrivateProfileString("s", "by", name, name));
        EXPECT_EQ(ReadString("s", "by", "control.ini"), name);
    }
    // Every round sets the same key, so only the last name written remains. The other two files
    // keep exactly the bytes they started with.
    EXPECT_EQ(ReadBytes(windir + "/CONTROL.INI"), "[s]\nfile=CONTROL.INI\nby=cOnTrOl.InI\n");
    EXPECT_EQ(ReadBytes(windir + "/control.ini"), "[s]\nfile=control.ini\n");
    EXPECT_EQ(ReadBytes(windir + "/Control.ini"), "[s]\nfile=Control.ini\n");
}

TEST_F(SettingsFileTest, NamesOutsideTheDirectoryDenoteNothing) {
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "inside", "control.ini"));
    // This file really exists and holds the key, so a name that escaped the folder would read
    // "outside" and not the default.
    WriteBytes(root / "outside.ini", "[s]\nk=outside\n");
    for (const char* name : {"../outside.ini", "..", ".", "", "sub/control.ini", "..\\outside.ini",
                             "windows/../outside.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadString("s", "k", name), "(none)");
        EXPECT_EQ(GetPrivateProfileInt("s", "k", 9, name), 9u);
        EXPECT_FALSE(WritePrivateProfileString("s", "k", "x", name));
    }
    // The refused writes are checked on disk too, not only by their return value.
    EXPECT_EQ(ReadBytes(root / "outside.ini"), "[s]\nk=outside\n");
    EXPECT_EQ(ReadString("s", "k", nullptr), "(none)");
    // A program's own absolute path is taken as it is.
    std::string absolute = root / "OUTSIDE.INI";
    // The file was made as outside.ini, so the last part of an absolute path is matched without
    // regard to case as well.
    EXPECT_EQ(ReadString("s", "k", absolute.c_str()), "outside");
}

TEST_F(SettingsFileTest, ReplacingKeepsModeAndReplacesTheFile) {
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", "control.ini"));
    std::string path = windir + "/control.ini";
    // 0640 differs from the 0600 that a new file gets, so a mode that was merely set afresh would
    // not pass for one that was kept.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "control.ini"));
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // The old file still holds its inode while its replacement is being made, so the replacement
    // cannot have been given the same number.
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was rewritten in place, not replaced";
    EXPECT_EQ(ReadBytes(path), "[s]\nk=2\n");
    EXPECT_EQ(TemporaryDirectory::EntriesOf(windir),
              (std::vector<std::string>{".zandorine.lock", "control.ini"}));
}

// The file that holds the screen-saver password is its owner's alone: a password written
// into a file that others may read tightens it, whatever else the write changed.
TEST_F(SettingsFileTest, APasswordMakesItsFileTheOwnersAlone) {
    std::string path = windir + "/control.ini";
    // Each row is one write: the file has mode `before` when section, key and text are written,
    // and must have mode `after` afterwards. In the first row a password takes the file from 0644
    // to 0600.
    struct Case {
        const char* section;
        const char* key;
        const char* text;
        mode_t before;
        mode_t after;
    } cases[] = {
        {"ScreenSaver", "Password", "X!Y", 0644, 0600},
        {"screensaver", "PASSWORD", "X!Y", 0660, 0600}, // the same value again: still tightened
        {"ScreenSaver", "Password", "X!Y", 0600, 0600},
        {"ScreenSaver", "Password", "", 0644, 0644}, // removing it opens nothing and hides nothing
        {"ScreenSaver.Zandorine", "Password", "1", 0644, 0644},
        {"ScreenSaver", "PWProtected", "1", 0644, 0644},
    };
    // The rows share one file and depend on their order: the second finds the value that the first
    // one left, which makes it a write of the same value.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.text);
        // This write makes the file in the first round, so that chmod has something to work on.
        // The chmod follows it, so the write under test starts from exactly the mode in the row.
        ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", "control.ini"));
        ASSERT_EQ(chmod(path.c_str(), c.before), 0);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.text, "control.ini"));
        EXPECT_EQ(ModeOf(path), c.after);
        EXPECT_EQ(ReadString(c.section, c.key, "control.ini"), c.text);
    }
}

TEST_F(SettingsFileTest, SymbolicLinkIsFollowed) {
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", "real.ini"));
    // The relative target is resolved from the folder that holds the link, so it means real.ini
    // beside it.
    ASSERT_EQ(symlink("real.ini", (windir + "/control.ini").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "control.ini"));
    struct stat link {};
    // lstat looks at the link itself. Had the write renamed its new file over control.ini, a
    // regular file would stand here.
    ASSERT_EQ(lstat((windir + "/control.ini").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(ReadBytes(windir + "/real.ini"), "[s]\nk=2\n");
}

TEST_F(SettingsFileTest, OnlyRegularFilesAreSettingsFiles) {
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", "other.ini"));
    // A plain open of a FIFO for reading blocks until a writer appears, so a reader that did not
    // guard against that would hang the test.
    ASSERT_EQ(mkfifo((windir + "/control.ini").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((windir + "/folder.ini").c_str(), 0700), 0);
    for (const char* name : {"control.ini", "folder.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadString("s", "k", name), "(none)"); // and does not wait for a writer
        EXPECT_FALSE(WritePrivateProfileString("s", "k", "2", name));
    }
}

// Why the last write failed, as "path: reason", or "" when it did not.
std::string LastWriteError() {
    // The "#" marks reveal buffers that were left alone: with no failure to report, both must come
    // back empty, and otherwise the result reads "cleared wrongly: #: #".
    char path[512] = "#", reason[128] = "#";
    BOOL failed = GetProfileWriteError(path, sizeof path, reason, sizeof reason);
    std::string text = std::string(path) + ": " + reason;
    if (!failed) return text == ": " ? "" : "cleared wrongly: " + text;
    return text;
}

// Runs a write in a child that first becomes nobody when it is root (a privileged user
// may write anywhere), and compares its failure there: 0 when the write failed as
// expected, 1 when it succeeded, 2 when the reason differed.
int FailingWriteInChild(
    const std::string& expectedError, bool asNobody,
    const std::function<bool()>& prepare = [] { return true; }) {
    // Dropped privileges, resource limits and mounts cannot all be undone, so they are confined to
    // a child process and end with it.
    return RunInChild([&] {
        // 100 means that the conditions could not be set up, which keeps it apart from the three
        // outcomes of the write. The preparation runs before the change of user, while the
        // privileges are still there.
        if (!prepare()) return 100;
        // The group has to change first, because after setuid the process no longer has the right
        // to change it.
        if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 100;
        if (WritePrivateProfileString("s", "k", "a long value", "control.ini")) return 1;
        std::string error = LastWriteError();
        if (error == expectedError) return 0;
        std::fprintf(stderr, "write error \"%s\", expected \"%s\"\n", error.c_str(),
                     expectedError.c_str());
        return 2;
    });
}

// A write that cannot be completed returns 0, says which file and why, and leaves the
// old file, and no temporary file, behind.
TEST_F(SettingsFileTest, FailedWritesSayWhyAndLeaveTheFileAlone) {
    // The comment line and the CRLF endings would show a rewrite that normalised the text, even if
    // the key kept its value.
    const std::string original = "; mine\r\n[s]\r\nk=1\r\n";
    std::string path = windir + "/control.ini";
    // This write also creates the folder and the lock file, which the later steps and
    // expectUntouched rely on.
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "0", "control.ini"));
    EXPECT_EQ(LastWriteError(), "");
    auto expectUntouched = [&] {
        EXPECT_EQ(ReadBytes(path), original);
        EXPECT_EQ(TemporaryDirectory::EntriesOf(windir),
                  (std::vector<std::string>{".zandorine.lock", "control.ini"}));
    };

    {
        SCOPED_TRACE("read-only file");
        WriteBytes(path, original);
        // The system lets root write whatever the mode says, so when the tests run as root this
        // refusal has to come from the mode itself.
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        EXPECT_EQ(WritePrivateProfileString("s", "k", "2", "CONTROL.INI"), FALSE);
        // The message gives the spelling found on disk, although the write asked for CONTROL.INI.
        EXPECT_EQ(LastWriteError(), path + ": Permission denied");
        // A null key asks for the whole section to be removed, and that is refused in the same
        // way.
        EXPECT_EQ(WritePrivateProfileString("s", nullptr, nullptr, "control.ini"), FALSE);
        expectUntouched();
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", "control.ini"));
        EXPECT_EQ(LastWriteError(), "") << "a write that succeeded clears the failure";
        WriteBytes(path, original);
    }
    {
        SCOPED_TRACE("read-only folder");
        // The writer is the folder's owner, so that only the missing write bit stops it.
        std::vector<std::string> owned = {windir, path, windir + "/.zandorine.lock"};
        // Root hands the files to 65534, the user that the child becomes. Anyone else already owns
        // them, and the chown changes nothing. The group of -1 leaves the group as it is.
        uid_t owner = geteuid() == 0 ? 65534 : geteuid();
        for (const std::string& file : owned)
            ASSERT_EQ(chown(file.c_str(), owner, static_cast<gid_t>(-1)), 0);
        // The child may be another user by then and needs search permission on the parent folder
        // to reach the settings folder.
        ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
        // Without the write bit no entry can be added to the folder, so no temporary file can be
        // made beside control.ini.
        ASSERT_EQ(chmod(windir.c_str(), 0555), 0);
        EXPECT_EQ(FailingWriteInChild(path + ": Permission denied", true), 0);
        // The mode and the owner are put back before the check, and so that the later blocks can
        // write here again.
        ASSERT_EQ(chmod(windir.c_str(), 0700), 0);
        for (const std::string& file : owned)
            ASSERT_EQ(chown(file.c_str(), geteuid(), static_cast<gid_t>(-1)), 0);
        expectUntouched();
    }
    {
        SCOPED_TRACE("full disk");
        // A file-size limit makes every write beyond it fail, as a full disk does.
        EXPECT_EQ(FailingWriteInChild(path + ": File too large", false,
                                      [] {
                                          // By default SIGXFSZ ends the process. When it is
                                          // ignored, the write returns EFBIG, whose text is "File
                                          // too large".
                                          signal(SIGXFSZ, SIG_IGN);
                                          // The new text is longer than 8 bytes, so a write can go
                                          // through in part at best before the error comes. The
                                          // hard limit is lowered too, which an ordinary process
                                          // cannot undo.
                                          rlimit limit{8, 8};
                                          return setrlimit(RLIMIT_FSIZE, &limit) == 0;
                                      }),
                  0);
        expectUntouched();
    }
}

// A read-only file system, made for real in a mount namespace of its own; that needs
// the privilege to mount, so elsewhere the test is skipped.
TEST_F(SettingsFileTest, ReadOnlyFileSystemIsNamed) {
    // The folder must exist beforehand as the mount point, and no settings write is made here,
    // since the file is placed inside the new mount.
    ASSERT_TRUE(EnsureSettingsDirectoryForTest());
    std::string path = windir + "/control.ini";
    int result = FailingWriteInChild(path + ": Read-only file system", false, [&] {
        if (unshare(CLONE_NEWNS) != 0) return false;
        // Mounts may be shared between namespaces. Making the whole tree private keeps the next
        // mount from appearing outside the child.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        // A tmpfs is writable by everyone unless told otherwise, and such a folder would be
        // refused for that reason before the read-only state was met.
        if (mount("tmpfs", windir.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) return false;
        // The file has to be written before the remount, after which nothing can be.
        WriteBytes(path, "[s]\nk=1\n");
        return mount(nullptr, windir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    });
    if (result == 100) GTEST_SKIP() << "cannot mount a file system here";
    EXPECT_EQ(result, 0);
}

// The reader takes any bytes; the writer then still changes just its key.
TEST_F(SettingsFileTest, GarbageAndBinaryFilesReadAndWrite) {
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "0", "control.ini"));
    std::string path = windir + "/control.ini";
    // The fixed seed gives the same files on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::string bytes(1 + random() % 4000, '\0');
        // The array holds 12 bytes, the embedded zero among them, and a terminator. The `sizeof
        // alphabet - 1` below leaves out only the terminator.
        const char alphabet[] = "[]=;\r\n \tsk\0\xFF"; // bytes that matter, and others
        for (char& c : bytes)
            c = (random() % 2) ? alphabet[random() % (sizeof alphabet - 1)]
                               : static_cast<char>(random());
        WriteBytes(path, bytes);
        // Room for two characters and the terminator: a longer value found in the noise must be
        // cut and still terminated.
        char small[3];
        GetPrivateProfileString("s", "k", "", small, sizeof small, "control.ini");
        EXPECT_LT(std::strlen(small), sizeof small);
        // The value can be anything here; the call only has to return.
        GetPrivateProfileInt("s", "k", 0, "control.ini");
        // The letter z is not in the alphabet above, so the noise is very unlikely to hold a [zz]
        // section, and the write has to append one.
        ASSERT_TRUE(WritePrivateProfileString("zz", "key", "value", "control.ini"));
        EXPECT_EQ(ReadString("zz", "key", "control.ini"), "value");
        std::string after = *ReadBytes(path);
        EXPECT_EQ(after.substr(0, bytes.size()), bytes) << "bytes before the new section changed";
    }
}

TEST_F(SettingsFileTest, TenMegabyteFile) {
    std::string bytes;
    bytes.reserve(10'500'000);
    // From Section100000 on, an entry takes 35 bytes, so the file ends up with about 292,000
    // sections, and section123456 lies roughly 4 MB in.
    for (int i = 0; bytes.size() < 10'000'000; ++i)
        bytes += "[Section" + std::to_string(i) + "]\r\nKey=Value " + std::to_string(i) + "\r\n";
    bytes += "[ScreenSaver.Zandorine]\r\nLine1=40\r\n";
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "0", "control.ini"));
    std::string path = windir + "/control.ini";
    WriteBytes(path, bytes);

    // The section is the last one in the file, so finding it means getting past all the others.
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Zandorine", "Line1", 15, "control.ini"), 40u);
    EXPECT_EQ(ReadString("section123456", "key", "control.ini"), "Value 123456");
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Zandorine", "Sound", "1", "control.ini"));
    // The key joins the end of the last section with the file's own CRLF ending, so the result is
    // the old bytes and one more line.
    EXPECT_EQ(ReadBytes(path), bytes + "Sound=1\r\n");
}

} // namespace
