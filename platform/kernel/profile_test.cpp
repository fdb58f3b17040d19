#include "win16.h"

#include "kernel/kernel_test_support.h"
#include "kernel/profile_cache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

using kernel_test::ReadBytes;
using kernel_test::ScopedEnvironment;
using kernel_test::TemporaryDirectory;
using kernel_test::WriteBytes;
using namespace std::string_literals;

namespace {

class ProfileTest : public ::testing::Test {
  protected:
    TemporaryDirectory directory;
    ScopedEnvironment windir{"ZANDORINE_WINDIR", directory.path().c_str()};
};

enum class Call { String, Int, Write };

struct ProfileCase {
    const char* name;
    std::optional<std::string> before; // the file, or no file
    Call call;
    const char* section;
    const char* key;
    const char* text;     // default text (String) or the text to write (Write)
    int number;           // buffer size (String) or default (Int)
    std::string expected; // the text read (NULs included), the number, or the write's result
    std::optional<std::string> after; // the file afterwards (writes only), or no file
};

// clang-format off
const ProfileCase kProfileCases[] = {
    // Names without regard to case, ANSI letters included.
    {"names ignore case", "[ScreenSaver.Zandorine]\r\nLine1=20\r\n", Call::Int,
     "screensaver.zandorine", "LINE1", nullptr, 15, "20", {}},
    {"accented names ignore case", "[\x9F\xE9]\n\xC0=1\n", Call::String, "\xFF\xC9", "\xE0", "",
     40, "1", {}},
    // Values cut to the buffer.
    {"value cut to buffer", "[s]\nk=abcdef\n", Call::String, "s", "k", "", 4, "abc", {}},
    {"one-byte buffer", "[s]\nk=abcdef\n", Call::String, "s", "k", "", 1, "", {}},
    {"default cut to buffer", std::nullopt, Call::String, "s", "k", "255 255 255", 4, "255", {}},
    // The first of duplicate sections and keys counts; a later section of the
    // same name is not looked at.
    {"first duplicate key", "[s]\nk=1\nk=2\n[S]\nk=3\nj=4\n", Call::String, "s", "k", "-", 40,
     "1", {}},
    {"later duplicate section hidden", "[s]\nk=1\n[S]\nj=4\n", Call::String, "s", "j", "-", 40,
     "-", {}},
    {"blanks around names and values", "[ s ]\n\t k  =  v w \t\n", Call::String, "s", "k", "-",
     40, "v w", {}},
    {"comment is no key", "[s]\n;k=1\n  ; k=2\nk=3\n", Call::String, "s", "k", "-", 40, "3", {}},
    {"key before any section", "k=1\n[s]\nj=2\n", Call::String, "s", "k", "-", 40, "-", {}},
    // Line endings.
    {"CRLF", "[s]\r\nk=v\r\n", Call::String, "s", "k", "-", 40, "v", {}},
    {"no final newline", "[s]\nk=v", Call::String, "s", "k", "-", 40, "v", {}},
    {"header without bracket", "[s\nk=v\n", Call::String, "s", "k", "-", 40, "v", {}},
    // Empty value against missing key, file or section.
    {"empty value is not the default", "[s]\nk=\n", Call::String, "s", "k", "dflt", 40, "", {}},
    {"missing key", "[s]\nk=1\n", Call::String, "s", "j", "dflt", 40, "dflt", {}},
    {"missing section", "[s]\nk=1\n", Call::String, "t", "k", "dflt", 40, "dflt", {}},
    {"missing file", std::nullopt, Call::String, "s", "k", "dflt", 40, "dflt", {}},
    // Numbers: what starts the value, unsigned, cut to 16 bits.
    {"number after blanks", "[s]\nk=  42abc\n", Call::Int, "s", "k", nullptr, 7, "42", {}},
    {"no number", "[s]\nk=abc\n", Call::Int, "s", "k", nullptr, 7, "0", {}},
    {"empty number", "[s]\nk=\n", Call::Int, "s", "k", nullptr, 7, "0", {}},
    {"minus is no digit", "[s]\nk=-3\n", Call::Int, "s", "k", nullptr, 7, "0", {}},
    {"number cut to 16 bits", "[s]\nk=70000\n", Call::Int, "s", "k", nullptr, 7, "4464", {}},
    {"huge number cut to 16 bits", "[s]\nk=123456789012345678901234567890\n", Call::Int, "s",
     "k", nullptr, 7, "2770", {}}, // 123456789012345678901234567890 mod 65536
    {"missing number gives default", "[s]\n", Call::Int, "s", "k", nullptr, 7, "7", {}},
    {"default as unsigned", std::nullopt, Call::Int, "s", "k", nullptr, -1, "65535", {}},
    // Lists: a null key lists the section's keys, a null section the sections.
    {"key list", "[s]\na=1\nb=2\nA=3\nc\n=4\n", Call::String, "s", nullptr, "", 40, "a\0b\0"s,
     {}},
    {"section list", "[s]\n[t]\n[S]\n[]\n", Call::String, nullptr, nullptr, "", 40, "s\0t\0"s, {}},
    {"cut list", "[s]\nalpha=1\nbeta=2\n", Call::String, "s", nullptr, "", 9, "alpha\0b"s, {}},

    // Writes change what they must and keep every other byte.
    {"replace value", "; top\r\n[s]\r\nk = old\r\n; c\r\nj=1\r\n\r\n[t]\r\nk=x\r\n", Call::Write,
     "S", "K", "new", 0, "1", "; top\r\n[s]\r\nk = new\r\n; c\r\nj=1\r\n\r\n[t]\r\nk=x\r\n"},
    {"new key after the section's keys", "[s]\nk=1\n; about t\n\n[t]\nx=1\n", Call::Write, "s",
     "j", "2", 0, "1", "[s]\nk=1\nj=2\n; about t\n\n[t]\nx=1\n"},
    {"new key in empty section", "[s]\r\n[t]\r\n", Call::Write, "s", "j", "2", 0, "1",
     "[s]\r\nj=2\r\n[t]\r\n"},
    {"new section after no final newline", "[s]\nk=1", Call::Write, "t", "j", "2", 0, "1",
     "[s]\nk=1\n\n[t]\nj=2\n"},
    {"new section keeps CRLF", "[s]\r\nk=1\r\n", Call::Write, "t", "j", "2", 0, "1",
     "[s]\r\nk=1\r\n\r\n[t]\r\nj=2\r\n"},
    {"new file", std::nullopt, Call::Write, "s", "k", "v", 0, "1", "[s]\nk=v\n"},
    {"write goes to first duplicate", "[s]\na=1\n[s]\nk=2\n", Call::Write, "s", "k", "3", 0, "1",
     "[s]\na=1\nk=3\n[s]\nk=2\n"},
    {"key keeps its spelling", "[s]\nLine1=1\n", Call::Write, "s", "LINE1", "2", 0, "1",
     "[s]\nLine1=2\n"},
    {"binary lines kept", "\xFF\x01junk\n[s]\nk=1\n\x02\x03\n"s, Call::Write, "s", "k", "2", 0,
     "1", "\xFF\x01junk\n[s]\nk=2\n\x02\x03\n"s},
    {"NUL ends the meaningful text", "[s]\nk=1\0=x\n"s, Call::Write, "s", "k", "2", 0, "1",
     "[s]\nk=2\n"s},
    // Deletes: a null text deletes the key, a null key the section.
    {"delete key", "[s]\nk=1\nj=2\nK=3\n[t]\nk=4\n", Call::Write, "s", "k", nullptr, 0, "1",
     "[s]\nj=2\n[t]\nk=4\n"},
    {"delete section", "; c\n[s]\nk=1\n[t]\nj=2\n[S]\nm=3\n", Call::Write, "s", nullptr, nullptr,
     0, "1", "; c\n[t]\nj=2\n"},
    {"delete in missing file creates none", std::nullopt, Call::Write, "s", "k", nullptr, 0, "1",
     std::nullopt},
    // A UTF-8 byte-order mark hides nothing and stays where it is.
    {"BOM before the first section", "\xEF\xBB\xBF[s]\r\nk=v\r\n", Call::String, "s", "k", "-",
     40, "v", {}},
    {"BOM kept, no second section", "\xEF\xBB\xBF[s]\nk=1\n", Call::Write, "s", "j", "2", 0, "1",
     "\xEF\xBB\xBF[s]\nk=1\nj=2\n"},
    {"BOM alone", "\xEF\xBB\xBF", Call::Write, "s", "k", "v", 0, "1", "\xEF\xBB\xBF[s]\nk=v\n"},
    {"BOM kept by a section delete", "\xEF\xBB\xBF[s]\nk=1\n[t]\nj=2\n", Call::Write, "s",
     nullptr, nullptr, 0, "1", "\xEF\xBB\xBF[t]\nj=2\n"},
    {"BOM only at the start", "[s]\n\xEF\xBB\xBFk=1\n", Call::String, "s", "k", "-", 40, "-", {}},
    // CR alone ends a line, and a file of CR endings keeps them.
    {"CR-only lines", "[s]\rk=v\rj=w\r", Call::String, "s", "j", "-", 40, "w", {}},
    {"mixed endings", "[s]\r\nk=1\rj=2\n[t]\rm=3", Call::String, "t", "m", "-", 40, "3", {}},
    {"CR-only new key", "[s]\rk=1\r", Call::Write, "s", "j", "2", 0, "1", "[s]\rk=1\rj=2\r"},
    {"CR-only new section", "[s]\rk=1", Call::Write, "t", "j", "2", 0, "1",
     "[s]\rk=1\r\r[t]\rj=2\r"},
    {"CR-only replace", "[s]\rk=1\rj=2\r", Call::Write, "s", "k", "9", 0, "1",
     "[s]\rk=9\rj=2\r"},
};
// clang-format on

TEST_F(ProfileTest, CasesFromTheTable) {
    const std::string path = directory / "control.ini";
    for (const ProfileCase& c : kProfileCases) {
        SCOPED_TRACE(c.name);
        unlink(path.c_str());
        if (c.before) WriteBytes(path, *c.before);
        switch (c.call) {
        case Call::String: {
            std::string buffer(64, '#');
            int length = GetPrivateProfileString(c.section, c.key, c.text, buffer.data(), c.number,
                                                 "control.ini");
            ASSERT_GE(length, 0);
            EXPECT_EQ(buffer.substr(0, static_cast<size_t>(length)), c.expected);
            EXPECT_EQ(buffer[static_cast<size_t>(length)], '\0');
            EXPECT_EQ(buffer[static_cast<size_t>(c.number)], '#') << "wrote past the buffer";
            break;
        }
        case Call::Int:
            EXPECT_EQ(
                std::to_string(GetPrivateProfileInt(c.section, c.key, c.number, "control.ini")),
                c.expected);
            break;
        case Call::Write:
            EXPECT_EQ(
                std::to_string(WritePrivateProfileString(c.section, c.key, c.text, "control.ini")),
                c.expected);
            EXPECT_EQ(ReadBytes(path), c.after);
            break;
        }
    }
}

// Many reads of an unchanged file read it once; whatever another program does to the file
// or its folder is seen at the next read.
TEST_F(ProfileTest, AFileReadIsKeptUntilItOrItsFolderChanges) {
    const std::string path = directory.path() + "/CONTROL.INI";
    auto read = [] {
        char buffer[16];
        GetPrivateProfileString("s", "k", "none", buffer, sizeof buffer, "control.ini");
        return std::string(buffer);
    };
    // Changes closer to a read than a timestamp's step are never kept; these are older.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
    auto writeInPlaceKeepingTimes = [&](const std::string& bytes) {
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        WriteBytes(path, bytes);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    struct Change {
        const char* what;
        std::function<void()> make;
        const char* expected;
        bool refused = false; // reads fail from then on, and a failure is not kept
    };
    const Change changes[] = {
        {"rewritten in place, same size, times put back",
         [&] { writeInPlaceKeepingTimes("[s]\nk=2\n"); }, "2"},
        {"replaced by a rename",
         [&] {
             WriteBytes(path + ".new", "[s]\nk=3\n");
             ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
         },
         "3"},
        {"its folder made writable by others", [&] { chmod(directory.path().c_str(), 0777); },
         "none", true},
        {"its folder its owner's alone again", [&] { chmod(directory.path().c_str(), 0700); }, "3"},
        {"removed", [&] { unlink(path.c_str()); }, "none"},
        {"made under another spelling",
         [&] { WriteBytes(directory.path() + "/Control.ini", "[s]\nk=4\n"); }, "4"},
    };
    chmod(directory.path().c_str(), 0700);
    WriteBytes(path, "[s]\nk=1\n");
    std::string expected = "1";
    bool refused = false;
    testing::internal::CaptureStderr(); // the refusal is told there
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        settle();
        EXPECT_EQ(read(), expected);
        const uint64_t reads = kernel::SettingsFileReadsFromDisk();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read(), expected);
        if (!refused)
            EXPECT_EQ(kernel::SettingsFileReadsFromDisk(), reads) << "read again though unchanged";
        change.make();
        EXPECT_EQ(read(), change.expected);
        expected = change.expected;
        refused = change.refused;
    }
    testing::internal::GetCapturedStderr();
}

// A write of this program is read back at once, whatever the cache held.
TEST_F(ProfileTest, AWriteIsReadBackAtOnce) {
    WriteBytes(directory.path() + "/CONTROL.INI", "[s]\nk=1\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 0, "control.ini"), 1u);
    for (const char* value : {"2", "3", "40"}) {
        ASSERT_TRUE(WritePrivateProfileString("s", "k", value, "control.ini"));
        EXPECT_EQ(GetPrivateProfileInt("s", "k", 0, "control.ini"), UINT(std::stoi(value)));
    }
}

} // namespace
