/*
 * Checks the string and formatting functions of win16.h, and its random numbers, by comparing
 * their results with fixed expected values. The wsprintf tests run a table of calls and then the
 * output limit. The letter-case tests cover both forms of argument that AnsiUpper and AnsiLower
 * accept, a text changed in place and a character carried in the pointer itself. The last tests
 * cover comparing, measuring and copying, then the sequence and range of rand.
 */
#include "win16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The call is stored as a function because wsprintf is variadic: each case passes its own number
// and types of arguments, which a plain table field could not hold.
struct FormatCase {
    const char* expected;
    std::function<int(char*)> format;
};

TEST(WsprintfTest, Conversions) {
    // 70000 is 65536 + 4464, so its low 16 bits print as 4464. In the last case the format ends
    // right after "%", which ends the output and keeps the blank before it.
    const FormatCase cases[] = {
        // int-sized arguments are 16-bit values
        {"65535", [](char* b) { return wsprintf(b, "%u", -1); }},
        {"-1", [](char* b) { return wsprintf(b, "%d", 65535); }},
        {"4464", [](char* b) { return wsprintf(b, "%u", 70000); }},
        {"-32768 32767", [](char* b) { return wsprintf(b, "%i %i", 32768, 32767); }},
        {"ffff FFFF", [](char* b) { return wsprintf(b, "%x %X", -1, 0xFFFF); }},
        // "l" takes a 32-bit LONG
        {"-100000", [](char* b) { return wsprintf(b, "%ld", LONG(-100000)); }},
        {"4000000000", [](char* b) { return wsprintf(b, "%lu", DWORD(4000000000u)); }},
        {"12345678 ABCDEF", [](char* b) { return wsprintf(b, "%lx %lX", 0x12345678, 0xABCDEF); }},
        // widths and flags
        {"[   42][42   ][00042][-0042]",
         [](char* b) { return wsprintf(b, "[%5d][%-5d][%05u][%05d]", 42, 42, 42, -42); }},
        {"[  abc][abc  ][ab]",
         [](char* b) { return wsprintf(b, "[%5s][%-5s][%.2s]", "abc", "abc", "abcdef"); }},
        {"[0xff][007]", [](char* b) { return wsprintf(b, "[%#x][%.3d]", 255, 7); }},
        {"A|  B", [](char* b) { return wsprintf(b, "%c|%3c", 'A', 'B'); }},
        {"0 0 225", [](char* b) { return wsprintf(b, "%u %u %u", 0, 0, 225); }},
        {"100% (null) ", [](char* b) { return wsprintf(b, "100%% %s %", (char*)nullptr); }},
    };
    for (const FormatCase& c : cases) {
        char buffer[64];
        // With '#' in every byte, a missing final NUL makes the text comparison fail instead of
        // passing on a leftover zero.
        std::memset(buffer, '#', sizeof buffer);
        int length = c.format(buffer);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(length, int(std::strlen(c.expected))) << c.expected;
    }
}

// The width asks for 1499 blanks and a "1", but only 1023 characters are stored. The NUL takes
// index 1023, and index 1024 must keep its '#'.
TEST(WsprintfTest, OutputStopsAt1024Bytes) {
    std::string buffer(2000, '#');
    EXPECT_EQ(wsprintf(buffer.data(), "%1500d", 1), 1023);
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '#');
}

TEST(AnsiCaseTest, UpperAndLowerOfWindows1252) {
    struct Pair {
        const char* lower;
        const char* upper;
    };
    // The distance between the cases varies: 0xE0 to 0xC0 is 0x20, 0x9A to 0x8A is 0x10 and 0xFF
    // to 0x9F is 0x60.
    const Pair pairs[] = {
        {"abcxyz", "ABCXYZ"},
        {"\xE0\xE9\xF6\xF8\xFE", "\xC0\xC9\xD6\xD8\xDE"}, // à é ö ø þ
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},         // š œ ž ÿ
    };
    for (const Pair& p : pairs) {
        std::string text = p.lower;
        EXPECT_EQ(AnsiUpper(text.data()), text.data());
        EXPECT_EQ(text, p.upper);
        EXPECT_EQ(AnsiLower(text.data()), text.data());
        EXPECT_EQ(text, p.lower);
    }
    // Characters without a case partner stay: ÷ × µ ß, digits, signs, controls.
    for (const char* fixed : {"\xF7\xD7\xB5\xDF", "09 [];=@`{~", "\x01\x7F\x80\xA0"}) {
        std::string upper = fixed, lower = fixed;
        AnsiUpper(upper.data());
        AnsiLower(lower.data());
        EXPECT_EQ(upper, fixed);
        EXPECT_EQ(lower, fixed);
    }
}

TEST(AnsiCaseTest, PointerWithZeroHighWordIsOneCharacter) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t('a')))),
              uintptr_t('A'));
    // A byte above 0x7F also shows that the result is not sign-extended, which would set the high
    // bits of the returned pointer.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t(0xE9)))),
              uintptr_t(0xC9));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t('Q')))),
              uintptr_t('q'));
}

TEST(StringTest, ComparisonsLengthsAndCopies) {
    EXPECT_EQ(lstrcmpi("/S", "/s"), 0);
    EXPECT_EQ(lstrcmpi("ScreenSaver.Zandorine", "SCREENSAVER.ZANDORINE"), 0);
    EXPECT_EQ(lstrcmpi("\xE9t\xE9", "\xC9T\xC9"), 0);
    EXPECT_NE(lstrcmpi("/s", "/s "), 0);
    EXPECT_NE(lstrcmpi("s", "/s"), 0);
    // A plain byte comparison would give the opposite order, since 'a' (0x61) is above 'B' (0x42).
    EXPECT_LT(lstrcmpi("apple", "Banana"), 0);
    EXPECT_GT(lstrcmpi("abc", "AB"), 0);
    EXPECT_NE(lstrcmp("a", "A"), 0);
    EXPECT_EQ(lstrcmp("same", "same"), 0);

    EXPECT_EQ(lstrlen("Zandorine"), 9);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);
    char buffer[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(lstrcpy(buffer, "abc"), buffer);
    EXPECT_STREQ(buffer, "abc");
}

TEST(RandomTest, PlatformGeneratorSequence) {
    srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(rand(), value);
    // Seeding again with the same value must restart the sequence.
    srand(12345);
    int first = rand();
    srand(12345);
    EXPECT_EQ(rand(), first);
    for (int i = 0; i < 1000; ++i) {
        int value = rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

} // namespace
