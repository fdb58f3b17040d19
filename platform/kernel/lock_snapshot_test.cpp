/*
 * Checks the snapshot's byte form and how pinned settings are meant to affect profile reads. The
 * first two tests work on bytes and lists alone: one compares a list with its round trip, the
 * other feeds in damaged input. The last one sets up a temporary settings folder and pins values
 * that differ from the file's. Pins belong to the whole process, so that test empties them again.
 */
#include "kernel/lock_snapshot.h"

#include "win16.h"

#include <gtest/gtest.h>

namespace kernel {
namespace {

TEST(LockSnapshot, RoundTripKeepsValuesEmptyValuesAndMissingKeys) {
    // The last value holds a separator, a comment sign, a tab and bytes above 127; they must come
    // back unchanged because NUL alone ends a field.
    const std::vector<PinnedSetting> settings = {
        {"control.ini", "ScreenSaver.Zandorine", "PWProtected", std::string("1")},
        {"control.ini", "ScreenSaver", "Password", std::string("")},
        {"control.ini", "ScreenSaver", "UseLoginPassword", std::nullopt},
        {"control.ini", "ScreenSaver", "Other", std::string("a=b;c \t\x80\xff")},
    };
    std::vector<PinnedSetting> back;
    ASSERT_TRUE(ParseLockSnapshot(SerializeLockSnapshot(settings), back));
    ASSERT_EQ(back.size(), settings.size());
    for (size_t i = 0; i < settings.size(); ++i) {
        EXPECT_EQ(back[i].file, settings[i].file);
        EXPECT_EQ(back[i].section, settings[i].section);
        EXPECT_EQ(back[i].key, settings[i].key);
        EXPECT_EQ(back[i].value, settings[i].value) << settings[i].key;
    }
}

TEST(LockSnapshot, BrokenBytesAreNoSnapshot) {
    // The whole form is ten bytes, five one-character fields with a NUL each. Without its last
    // byte v has no end, and with four bytes more there are seven fields, no multiple of five.
    const std::string whole = SerializeLockSnapshot({{"f", "s", "k", std::string("v")}});
    const std::string broken[] = {
        whole.substr(0, whole.size() - 1),  // last field cut short
        whole + whole.substr(0, 4),         // a second setting cut short
        std::string("f\0s\0k\0x\0v\0", 10), // presence neither 1 nor 0
        std::string("f\0s\0k\0", 6),        // too few fields
    };
    for (const std::string& bytes : broken) {
        std::vector<PinnedSetting> settings;
        EXPECT_FALSE(ParseLockSnapshot(bytes, settings)) << bytes.size() << " bytes";
        EXPECT_TRUE(settings.empty());
    }
    // No bytes at all are zero settings, which counts as a whole snapshot.
    std::vector<PinnedSetting> none;
    EXPECT_TRUE(ParseLockSnapshot("", none));
    EXPECT_TRUE(none.empty());
}

// The profile operations answer pinned keys from the snapshot, whatever the file says, and
// every other key from the file.
TEST(LockSnapshot, PinnedKeysOverrideTheFileAndNothingElse) {
    // An array and not a pointer to a literal, since mkdtemp writes the final name over the X's.
    char folder[] = "/tmp/zandorine-pin-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("ZANDORINE_WINDIR", folder, 1);
    const std::string path = std::string(folder) + "/control.ini";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("[ScreenSaver.Zandorine]\nPWProtected=0\nSound=1\n[ScreenSaver]\nPassword=\n", file);
    std::fclose(file);

    PinSettings({{"control.ini", "ScreenSaver.Zandorine", "PWProtected", std::string("1")},
                 {"control.ini", "ScreenSaver", "Password", std::string("SECRET")},
                 {"control.ini", "ScreenSaver", "Missing", std::nullopt}});
    char text[32];
    // The pin says 1, the file 0 and the default is 7, so the result shows which source answered.
    // The names also differ from the pin in case.
    EXPECT_EQ(GetPrivateProfileInt("screensaver.zandorine", "pwprotected", 7, "CONTROL.INI"), 1u);
    EXPECT_EQ(GetPrivateProfileString("ScreenSaver", "Password", "", text, 21, "control.ini"), 6);
    EXPECT_STREQ(text, "SECRET");
    // A buffer of 4 holds three characters and the NUL, so SECRET is cut to SEC and the count is
    // 3.
    EXPECT_EQ(GetPrivateProfileString("ScreenSaver", "Password", "", text, 4, "control.ini"), 3);
    EXPECT_STREQ(text, "SEC");
    EXPECT_EQ(GetPrivateProfileString("ScreenSaver", "Missing", "dflt", text, 21, "control.ini"),
              4);
    EXPECT_STREQ(text, "dflt");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver", "Missing", 9, "control.ini"), 9u);
    // Not pinned: read from the file.
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Zandorine", "Sound", 0, "control.ini"), 1u);
    // The same key of another file is not pinned.
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Zandorine", "PWProtected", 5, "other.ini"), 5u);

    // With no pins left the file's 0 must show again.
    PinSettings({});
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Zandorine", "PWProtected", 7, "control.ini"), 0u);
    // The file goes first because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
    unsetenv("ZANDORINE_WINDIR");
}

} // namespace
} // namespace kernel
