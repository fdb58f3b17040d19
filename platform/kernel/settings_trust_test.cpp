// Settings files that another user could have planted or pointed elsewhere: through
// a folder, a symbolic link or a file that is not the user's own, nothing is written,
// and a reader is told why on stderr and gets the defaults.
#include "win16.h"

#include "kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using kernel_test::ReadBytes;
using kernel_test::ScopedEnvironment;
using kernel_test::TemporaryDirectory;
using kernel_test::WriteBytes;

namespace {

constexpr uid_t kNobody = 65534;

struct TrustCase {
    const char* name;
    bool needsRoot; // gives files to another user
    // Builds the folder (the settings directory) and returns the path that a
    // refusal names and the reason.
    std::function<std::pair<std::string, std::string>(const std::string& folder,
                                                      const std::string& elsewhere)>
        prepare;
};

std::string Own(const std::string& path, uid_t owner) {
    EXPECT_EQ(lchown(path.c_str(), owner, static_cast<gid_t>(-1)), 0) << path;
    return path;
}

// A file that only root may touch, as the target of a planted link.
const char kSecret[] = "[secret]\nroot=only\n";

const TrustCase kTrustCases[] = {
    {"folder of another user", true,
     [](const std::string& folder, const std::string&) {
         WriteBytes(folder + "/control.ini", "[s]\nk=planted\n");
         Own(folder, kNobody);
         return std::pair{folder + "/control.ini",
                          std::string("its folder is owned by another user")};
     }},
    {"link in a folder of another user to root's file", true,
     [](const std::string& folder, const std::string& elsewhere) {
         WriteBytes(elsewhere + "/secret.ini", kSecret);
         chmod((elsewhere + "/secret.ini").c_str(), 0600);
         symlink((elsewhere + "/secret.ini").c_str(), (folder + "/control.ini").c_str());
         Own(folder + "/control.ini", kNobody);
         Own(folder, kNobody);
         return std::pair{folder + "/control.ini",
                          std::string("its folder is owned by another user")};
     }},
    {"link of another user", true,
     [](const std::string& folder, const std::string& elsewhere) {
         WriteBytes(elsewhere + "/secret.ini", kSecret);
         symlink((elsewhere + "/secret.ini").c_str(), (folder + "/control.ini").c_str());
         Own(folder + "/control.ini", kNobody);
         return std::pair{folder + "/control.ini",
                          std::string("a symbolic link owned by another user")};
     }},
    {"own link to a file of another user", true,
     [](const std::string& folder, const std::string& elsewhere) {
         WriteBytes(elsewhere + "/theirs.ini", "[s]\nk=theirs\n");
         Own(elsewhere + "/theirs.ini", kNobody);
         symlink((elsewhere + "/theirs.ini").c_str(), (folder + "/control.ini").c_str());
         return std::pair{elsewhere + "/theirs.ini", std::string("owned by another user")};
     }},
    {"own link into a folder of another user", true,
     [](const std::string& folder, const std::string& elsewhere) {
         WriteBytes(elsewhere + "/theirs.ini", "[s]\nk=theirs\n");
         Own(elsewhere, kNobody);
         symlink((elsewhere + "/theirs.ini").c_str(), (folder + "/control.ini").c_str());
         return std::pair{elsewhere + "/theirs.ini",
                          std::string("its folder is owned by another user")};
     }},
    {"file of another user", true,
     [](const std::string& folder, const std::string&) {
         WriteBytes(folder + "/control.ini", "[s]\nk=theirs\n");
         Own(folder + "/control.ini", kNobody);
         return std::pair{folder + "/control.ini", std::string("owned by another user")};
     }},
    {"world-writable file", false,
     [](const std::string& folder, const std::string&) {
         WriteBytes(folder + "/control.ini", "[s]\nk=open\n");
         chmod((folder + "/control.ini").c_str(), 0666);
         return std::pair{folder + "/control.ini", std::string("writable by other users")};
     }},
    {"world-writable folder, sticky or not", false,
     [](const std::string& folder, const std::string&) {
         WriteBytes(folder + "/control.ini", "[s]\nk=open\n");
         chmod(folder.c_str(), 01777);
         return std::pair{folder + "/control.ini",
                          std::string("its folder is writable by other users")};
     }},
    {"own link into a world-writable folder", false,
     [](const std::string& folder, const std::string& elsewhere) {
         WriteBytes(elsewhere + "/real.ini", "[s]\nk=open\n");
         chmod(elsewhere.c_str(), 0777);
         symlink((elsewhere + "/real.ini").c_str(), (folder + "/control.ini").c_str());
         return std::pair{elsewhere + "/real.ini",
                          std::string("its folder is writable by other users")};
     }},
};

// Everything in the folder, byte for byte, to show that nothing was written. The empty
// lock file that a writer makes in a folder of its own does not count.
std::string Snapshot(const std::string& folder) {
    std::string all;
    for (const std::string& name : TemporaryDirectory::EntriesOf(folder)) {
        if (name == ".zandorine.lock") continue;
        struct stat info {};
        lstat((folder + "/" + name).c_str(), &info);
        all += name + " " + std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) +
               "\n" + ReadBytes(folder + "/" + name).value_or("(unreadable)") + "\n";
    }
    return all;
}

TEST(SettingsTrustTest, FilesThatAnotherUserCouldHavePlantedAreRefused) {
    for (const TrustCase& c : kTrustCases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) continue; // only root can give files away
        TemporaryDirectory root;
        std::string folder = root / "settings", elsewhere = root / "elsewhere";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
        ScopedEnvironment windir("ZANDORINE_WINDIR", folder.c_str());
        auto [path, reason] = c.prepare(folder, elsewhere);
        std::string before = Snapshot(folder) + Snapshot(elsewhere);

        EXPECT_FALSE(
            WritePrivateProfileString("ScreenSaver.Zandorine", "Line1", "7", "control.ini"));
        char failedPath[512], failedReason[128];
        EXPECT_TRUE(
            GetProfileWriteError(failedPath, sizeof failedPath, failedReason, sizeof failedReason));
        EXPECT_EQ(std::string(failedPath) + ": " + failedReason, path + ": " + reason);
        EXPECT_EQ(Snapshot(folder) + Snapshot(elsewhere), before) << "something was written";

        // A reader hears the same, once, and gets the defaults.
        testing::internal::CaptureStderr();
        char value[40];
        GetPrivateProfileString("s", "k", "default", value, sizeof value, "CONTROL.INI");
        EXPECT_STREQ(value, "default");
        GetPrivateProfileString("secret", "root", "default", value, sizeof value, "control.ini");
        EXPECT_STREQ(value, "default");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "zandorine: could not read the settings file " + path + ": " + reason + "\n");

        // The tree can be removed again by its owner.
        for (const std::string& dir : {folder, elsewhere}) {
            chmod(dir.c_str(), 0700);
            Own(dir, geteuid());
        }
    }
}

// A link that the user made to a file of their own, in another folder of theirs,
// is followed; a write replaces the target and leaves the link.
TEST(SettingsTrustTest, OwnLinksAreFollowed) {
    TemporaryDirectory root;
    std::string folder = root / "settings", elsewhere = root / "dotfiles";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    ScopedEnvironment windir("ZANDORINE_WINDIR", folder.c_str());
    WriteBytes(elsewhere + "/zandorine.ini", "[s]\nk=1\n");
    ASSERT_EQ(chmod((elsewhere + "/zandorine.ini").c_str(), 0640), 0);
    ASSERT_EQ(symlink("../dotfiles/zandorine.ini", (folder + "/CONTROL.INI").c_str()), 0);

    char value[40];
    GetPrivateProfileString("s", "k", "", value, sizeof value, "control.ini");
    EXPECT_STREQ(value, "1");
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "control.ini"));
    EXPECT_EQ(ReadBytes(elsewhere + "/zandorine.ini"), "[s]\nk=2\n");
    struct stat link {
    }, target{};
    ASSERT_EQ(lstat((folder + "/CONTROL.INI").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(stat((elsewhere + "/zandorine.ini").c_str(), &target), 0);
    EXPECT_EQ(target.st_mode & 07777, 0640u);

    // A write that fails there names the file it would have replaced.
    ASSERT_EQ(chmod((elsewhere + "/zandorine.ini").c_str(), 0440), 0);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "3", "control.ini"));
    char failedPath[512], failedReason[128];
    GetProfileWriteError(failedPath, sizeof failedPath, failedReason, sizeof failedReason);
    char real[PATH_MAX];
    ASSERT_TRUE(realpath((elsewhere + "/zandorine.ini").c_str(), real));
    EXPECT_EQ(std::string(failedPath) + ": " + failedReason,
              std::string(real) + ": Permission denied");

    // A loop of links ends.
    ASSERT_EQ(unlink((folder + "/CONTROL.INI").c_str()), 0);
    ASSERT_EQ(symlink("b.ini", (folder + "/control.ini").c_str()), 0);
    ASSERT_EQ(symlink("control.ini", (folder + "/b.ini").c_str()), 0);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "3", "control.ini"));
    GetProfileWriteError(nullptr, 0, failedReason, sizeof failedReason);
    EXPECT_STREQ(failedReason, "Too many levels of symbolic links");
}

} // namespace
