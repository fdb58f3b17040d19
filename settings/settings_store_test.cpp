// Reading and writing the settings through the platform's settings-file functions, in a
// settings folder of the test's own.
#include "settings/settings.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives each test an empty settings folder, named to the host through an environment variable, and
// sets by hand the section, file and key names that loading needs. A test then puts bytes into the
// folder or calls the save functions, runs LoadSaverSettings and compares SaverSettings with what
// it expects. SaverSettings and the names are globals shared by the tests, so SetUp sets them anew
// each time.
class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zandorine-settings-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why it gets the string's own writable
        // buffer. A failure leaves SetUp here, before the variable is pointed anywhere.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        setenv("ZANDORINE_WINDIR", folder_.c_str(), 1);
        // The texts that start-up loads from the string table.
        std::strcpy(SaverSectionName, "ScreenSaver.Zandorine");
        std::strcpy(SaverStrings.SettingsFileName, "control.ini");
        std::strcpy(SaverStrings.PWProtectedKeyName, "PWProtected");
        // Fills the record with a value that no test expects, so a field the load forgets to set
        // shows up: an int16_t would read 0x5A5A, which is 23130.
        std::memset(&SaverSettings, 0x5A, sizeof SaverSettings);
    }
    void TearDown() override {
        // With an error code argument remove_all reports a failure instead of throwing, so the
        // variable is still unset afterwards.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        unsetenv("ZANDORINE_WINDIR");
    }
    // Binary mode and an explicit length let zero bytes and line ends reach the file exactly as
    // the test gives them.
    void WriteFile(const std::string& bytes, const std::string& name = "CONTROL.INI") {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Gives an empty string when the file cannot be opened, so a search for a key in it then
    // fails.
    std::string ReadFile(const std::string& name = "CONTROL.INI") {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::filesystem::path folder_;
};

struct Expected {
    int16_t line[3];
    ColourTriple colour[3];
    int mode[3];
    int16_t sound, clearScreen, pwProtected;
};

// What a load gives when the file holds none of the keys. The mode Fixed follows from the default
// colour 255 255 255.
const Expected Defaults = {{15, 15, 15},
                           {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
                           {Fixed, Fixed, Fixed},
                           0,
                           0,
                           0};

// Turns the record into text, so that one comparison covers the fields and a failure prints them
// side by side. Comparing memory instead would also compare any padding.
std::string Describe(const SaverSettingsRecord& s) {
    std::ostringstream out;
    for (int p = 0; p < 3; ++p)
        out << "Line" << p + 1 << "=" << s.LineCount[p] << " ";
    for (int p = 0; p < 3; ++p)
        out << "Colour" << p + 1 << "=" << s.Colour[p].Red << "," << s.Colour[p].Green << ","
            << s.Colour[p].Blue << "/" << s.ColourMode[p] << " ";
    out << "Sound=" << s.Sound << " ClearScreen=" << s.ClearScreen << " PW=" << s.PWProtected;
    return out.str();
}

// Goes through the record and the other Describe, so both sides of a comparison are formatted by
// the same code and differ only where a value differs.
std::string Describe(const Expected& e) {
    SaverSettingsRecord s;
    for (int p = 0; p < 3; ++p) {
        s.LineCount[p] = e.line[p];
        s.Colour[p] = e.colour[p];
        s.ColourMode[p] = e.mode[p];
    }
    s.Sound = e.sound;
    s.ClearScreen = e.clearScreen;
    s.PWProtected = e.pwProtected;
    return Describe(s);
}

// Starts from Defaults and applies the changes in order, so a test names only what its file alters
// and a later change to the same field wins.
Expected With(std::initializer_list<std::function<void(Expected&)>> changes) {
    Expected e = Defaults;
    for (const auto& change : changes)
        change(e);
    return e;
}
// Polygons are numbered from 1 here, as in the key names, hence the p - 1.
auto Line(int p, int16_t v) {
    return [=](Expected& e) { e.line[p - 1] = v; };
}
// The mode is stated by the test and not computed from the triple, so a wrong derivation in the
// load cannot hide.
auto Colour(int p, uint16_t r, uint16_t g, uint16_t b, int mode) {
    return [=](Expected& e) {
        e.colour[p - 1] = {r, g, b};
        e.mode[p - 1] = mode;
    };
}

TEST_F(SettingsStore, ReadsFileContents) {
    const std::string section = "[ScreenSaver.Zandorine]\n";
    // The zero byte is added as a string of its own, because a literal converted from a char
    // pointer would end at it. Line1 and Colour1 begin with bytes that are no digits and so read
    // as 0, while Line2 reads 8 and stops at the byte after it.
    std::string binary = section + "Line1=\x01\xff\x7f" + std::string(1, '\0') +
                         "9\nColour1=\x80\x81 7\n" + "Line2=8\x01\n";
    // The expected modes depend on the 16-bit sum of the components. 65535 + 1 + 0 wraps to 0 and
    // is Random, like 0 0 0. Three times 65535 wraps to 65533 and is Shifting, and so is 65533 0
    // 0. The long numbers keep their low 16 bits: 131073 is 2 * 65536 + 1 and gives 1.
    struct Case {
        const char* what;
        std::string file; // empty: no file at all
        Expected expected;
    } cases[] = {
        {"no file", "", Defaults},
        {"empty file", "\n", Defaults},
        {"other section only", "[ScreenSaver]\nLine1=3\n", Defaults},
        {"every key",
         section + "Line1=1\nLine2=2\nLine3=40\nColour1=0 0 225\nColour2=0 0 0\n"
                   "Colour3=65535 65535 65535\nSound=1\nClearScreen=1\nPWProtected=1\n",
         [] {
             Expected e =
                 With({Line(1, 1), Line(2, 2), Line(3, 40), Colour(1, 0, 0, 225, Fixed),
                       Colour(2, 0, 0, 0, Random), Colour(3, 65535, 65535, 65535, Shifting)});
             e.sound = e.clearScreen = e.pwProtected = 1;
             return e;
         }()},
        {"names in another case", "[screensaver.zandorine]\nline3=0\ncolour2=1 2 3\nSOUND=7\n",
         [] {
             Expected e = With({Line(3, 0), Colour(2, 1, 2, 3, Fixed)});
             e.sound = 7;
             return e;
         }()},
        {"sums that wrap", section + "Colour1=65535 1 0\nColour2=65533 0 0\nColour3=-1 0 0\n",
         With({Colour(1, 65535, 1, 0, Random), Colour(2, 65533, 0, 0, Shifting),
               Colour(3, 65535, 0, 0, Fixed)})},
        {"short and unparsable colours", section + "Colour1=255\nColour2=\nColour3=red\n",
         With({Colour(1, 255, 0, 0, Fixed), Colour(2, 0, 0, 0, Random),
               Colour(3, 0, 0, 0, Random)})},
        {"colour stops at the first non-number",
         section + "Colour1=12abc 3 4\nColour2= \t7\t 8   9 trailing\nColour3=1,2,3\n",
         With({Colour(1, 12, 0, 0, Fixed), Colour(2, 7, 8, 9, Fixed), Colour(3, 1, 0, 0, Fixed)})},
        {"huge numbers keep 16 bits",
         section + "Line1=70000\nLine2=99999999999999999999999\nColour1=70000 65536 131073\n"
                   "Colour2=184467440737095516160000 1 2\n",
         With({Line(1, 4464), Line(2, -1), Colour(1, 4464, 0, 1, Fixed),
               Colour(2, 0, 1, 2, Fixed)})},
        {"negative and garbage integers", section + "Line1=-3\nLine2=abc\nLine3=12abc\nSound=-1\n",
         With({Line(1, 0), Line(2, 0), Line(3, 12)})},
        {"empty values", section + "Line1=\nColour1=\nSound=\nPWProtected=\n",
         With({Line(1, 0), Colour(1, 0, 0, 0, Random)})},
        {"binary bytes", binary, With({Line(1, 0), Line(2, 8), Colour(1, 0, 0, 0, Random)})},
        {"a colour longer than the buffer", section + "Colour1=1 2 " + std::string(60, '0') + "3\n",
         With({Colour(1, 1, 2, 0, Fixed)})},
    };
    for (const Case& c : cases) {
        // Without this the file of the previous case would still be there for a case that wants
        // none.
        std::filesystem::remove(folder_ / "CONTROL.INI");
        if (!c.file.empty()) WriteFile(c.file);
        LoadSaverSettings();
        EXPECT_EQ(Describe(SaverSettings), Describe(c.expected)) << c.what;
    }
}

TEST_F(SettingsStore, ReadsTheKeysAtTheEndOfATenMegabyteFile) {
    std::string file;
    file.reserve(10 << 20);
    // The keys come after the filler, so a reader that stops early or caps the file's size would
    // return the defaults.
    while (file.size() < (10u << 20))
        file += "[Filler]\nkey=some value that is not ours \x01\x02\xfe\n; comment\n";
    file += "[ScreenSaver.Zandorine]\nLine2=33\nColour3=7 8 9\n";
    WriteFile(file);
    LoadSaverSettings();
    EXPECT_EQ(Describe(SaverSettings), Describe(With({Line(2, 33), Colour(3, 7, 8, 9, Fixed)})));
}

TEST_F(SettingsStore, SaveIntSettingWritesUnsignedDecimal) {
    // The other section and its key are there to show that a save changes its own key and keeps
    // the rest of the file.
    WriteFile("[Other]\nKeep=this\n[ScreenSaver.Zandorine]\nLine1=3\n", "control.ini");
    EXPECT_NE(SaveIntSetting(SaverSectionName, "Sound", 1), 0);
    EXPECT_NE(SaveIntSetting(SaverSectionName, "Line1", -1), 0);
    EXPECT_NE(SaveIntSetting(SaverSectionName, "Line2", 15), 0);
    std::string text = ReadFile("control.ini");
    EXPECT_NE(text.find("Sound=1"), std::string::npos) << text;
    EXPECT_NE(text.find("Line1=65535"), std::string::npos) << text;
    EXPECT_NE(text.find("Line2=15"), std::string::npos) << text;
    EXPECT_NE(text.find("Keep=this"), std::string::npos) << text;
    LoadSaverSettings();
    EXPECT_EQ(SaverSettings.Sound, 1);
    EXPECT_EQ(SaverSettings.LineCount[0], -1); // stored as read; the animation clamps it
}

// Each row is saved over the one before, under the same key, so this also covers replacing a
// value. Rows 0 and 1 are the two whose triples stand for a mode; the others have to come back as
// Fixed.
TEST_F(SettingsStore, EveryColourChoiceReadsBackAsItsRow) {
    for (int row = 0; row < COLOUR_CHOICE_COUNT; ++row) {
        ASSERT_NE(SaveColourSetting("Colour2", row), 0) << row;
        LoadSaverSettings();
        const ColourTriple& stored = ColourChoices[row].Colour;
        const ColourTriple& read = SaverSettings.Colour[1];
        EXPECT_EQ(std::vector<int>({read.Red, read.Green, read.Blue}),
                  std::vector<int>({stored.Red, stored.Green, stored.Blue}))
            << ColourChoices[row].Name;
        EXPECT_EQ(SaverSettings.ColourMode[1], row == 0   ? Random
                                               : row == 1 ? Shifting
                                                          : Fixed)
            << ColourChoices[row].Name;
    }
    // Row 10 is "Bright Blue". The text in the file is checked as well, since a matching mistake
    // in saving and loading would pass the round trip.
    SaveColourSetting("Colour1", 10);
    EXPECT_NE(ReadFile().find("Colour1=0 0 225"), std::string::npos) << ReadFile();
    SaveColourSetting("Colour1", 1);
    EXPECT_NE(ReadFile().find("Colour1=65535 65535 65535"), std::string::npos) << ReadFile();
}

TEST_F(SettingsStore, ColourChoicesCanBeToldApart) {
    for (int a = 0; a < COLOUR_CHOICE_COUNT; ++a)
        for (int b = a + 1; b < COLOUR_CHOICE_COUNT; ++b) {
            // Two equal triples would make the setup dialog match a stored colour to both rows.
            const ColourTriple &x = ColourChoices[a].Colour, &y = ColourChoices[b].Colour;
            EXPECT_FALSE(x.Red == y.Red && x.Green == y.Green && x.Blue == y.Blue) << a << " " << b;
            // No name begins another, letter case ignored.
            for (auto [p, q] : {std::pair{a, b}, std::pair{b, a}})
                EXPECT_NE(strncasecmp(ColourChoices[p].Name, ColourChoices[q].Name,
                                      std::strlen(ColourChoices[p].Name)),
                          0)
                    << ColourChoices[p].Name << " / " << ColourChoices[q].Name;
        }
    // Pins both ends of the table, because the row number is also the list position that the
    // dialog saves by.
    EXPECT_STREQ(ColourChoices[0].Name, "Random Colours");
    EXPECT_STREQ(ColourChoices[16].Name, "Bright White");
}

TEST_F(SettingsStore, FailedWritesAreReported) {
    // A settings "folder" that is a plain file cannot take a settings file, even for root.
    std::string blocker = (folder_ / "not-a-folder").string();
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // variable points to it. It lies inside folder_ and goes with it in TearDown.
    std::ofstream(blocker) << "x";
    setenv("ZANDORINE_WINDIR", blocker.c_str(), 1);
    EXPECT_EQ(SaveIntSetting(SaverSectionName, "Sound", 1), 0);
    EXPECT_EQ(SaveColourSetting("Colour1", 3), 0);
}

} // namespace
