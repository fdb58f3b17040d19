#include "backend/common/ansi_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace backend::sdl {
namespace {

struct Case {
    const char* utf8;
    const char* ansi;
};

TEST(AnsiText, TypedTextBecomesWindows1252) {
    const Case cases[] = {
        {"Abc 123", "Abc 123"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"}, // é: Latin-1 range
        {"\xE2\x82\xAC", "\x80"},           // €
        {"\xE2\x80\x9C"
         "x"
         "\xE2\x80\x9D",
         "\x93x\x94"},                    // curly quotes
        {"\xC5\xB8\xC5\xBD", "\x9F\x8E"}, // Ÿ Ž
        {"\xC2\xA0\xC3\xBF", "\xA0\xFF"}, // edges of the upper half
        {"a\xE4\xB8\xAD"
         "b",
         "ab"},                       // a CJK character is dropped
        {"\xF0\x9F\x98\x80!", "!"},   // so is an emoji
        {"\xC3(", "("},               // truncated sequence
        {"\x80x\xFF", "x"},           // stray bytes
        {"\xC0\xAF\xE0\x80\xAF", ""}, // overlong forms
        {"\xED\xA0\x80", ""},         // a surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = AnsiToUtf8(all);
    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(AnsiToUtf8("Caf\xE9"), "Caf\xC3\xA9");
    EXPECT_EQ(Utf8ToAnsi(utf8), all);
}

TEST(AnsiText, IntoABufferLikeTheStringFormAndCutWhereItIsFull) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    char big[1024];
    ASSERT_TRUE(AnsiToUtf8(all.c_str(), big, sizeof big));
    EXPECT_EQ(std::string(big), AnsiToUtf8(all));

    // "\x80" takes three bytes: in six bytes "a\x80" fits with its NUL, "a\x80\x80" does not,
    // and no character is cut in half.
    struct Cut {
        const char* ansi;
        size_t size;
        bool fits;
        const char* written;
    };
    const Cut cuts[] = {
        {"a\x80", 5, true, "a\xE2\x82\xAC"},
        {"a\x80", 4, false, "a"},
        {"a\x80\x80", 6, false, "a\xE2\x82\xAC"},
        {"", 1, true, ""},
        {"x", 1, false, ""},
    };
    for (const Cut& c : cuts) {
        char out[16];
        std::fill(std::begin(out), std::end(out), '#');
        EXPECT_EQ(AnsiToUtf8(c.ansi, out, c.size), c.fits) << c.ansi << " in " << c.size;
        EXPECT_STREQ(out, c.written) << c.ansi << " in " << c.size;
    }
}

} // namespace
} // namespace backend::sdl
