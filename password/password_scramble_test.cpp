// The normalised form of passwords: texts worked out by hand from the mixing rules, and the
// properties every normalised form has.
#include "password/password_scramble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Normalized(std::string text) {
    char buffer[21] = {};
    std::memcpy(buffer, text.data(), text.size());
    NormalizePassword(buffer);
    return buffer;
}

bool IsAccepted(unsigned char c) {
    return c > 0x20 && !(c >= 0x7F && c <= 0x90) && !(c >= 0x93 && c <= 0x9F) && c != '=' &&
           c != '[' && c != ']';
}

TEST(TryMixByteTest, KeepsTheByteWhenTheMixIsRejected) {
    struct Row {
        BYTE byte;
        WORD value;
        BOOL changed;
        BYTE after;
        const char* what;
    } rows[] = {
        {'A', 0x0001, 1, '@', "plain mix"},
        {'A', 0x0061, 0, 'A', "space"},
        {'A', 0x0041, 0, 'A', "NUL"},
        {'A', 0x007C, 0, 'A', "equals sign"},
        {'A', 0x001A, 0, 'A', "opening bracket"},
        {'A', 0x001C, 0, 'A', "closing bracket"},
        {'A', 0x003E, 0, 'A', "DEL"},
        {'A', 0x00C1, 0, 'A', "0x80"},
        {'A', 0x00D0, 1, 0x91, "left single quotation mark"},
        {'A', 0x00D3, 1, 0x92, "right single quotation mark"},
        {'A', 0x00D2, 0, 'A', "0x93"},
        {'A', 0x00DE, 0, 'A', "0x9F"},
        {'A', 0x00E1, 1, 0xA0, "no-break space, the first accepted above 0x9F"},
        {'A', 0x00BE, 1, 0xFF, "0xFF"},
        {'A', 0x1201, 1, '@', "only the low 8 bits of the value count"},
        {'A', 0x0000, 1, 'A', "an accepted byte mixed with 0 counts as changed"},
        {0x7F, 0x0001, 1, 0x7E, "a byte that was not accepted can become one"},
    };
    for (const Row& row : rows) {
        BYTE byte = row.byte;
        EXPECT_EQ(TryMixByte(&byte, row.value), row.changed) << row.what;
        EXPECT_EQ(byte, row.after) << row.what;
    }
}

TEST(NormalizePasswordTest, HandWorkedForms) {
    struct Row {
        const char* typed;
        const char* normalized;
    } rows[] = {
        {"", ""},
        // One character: pass 1 only, mixed with 1 ('A' -> '@') and the edge character.
        {"a", "e"},
        // Every mix of these is rejected, so they keep their typed value.
        {"!", "!"},
        {"<", "<"},
        // Pass 1 gives "f'"; pass 2 starts at the last position, where the edge mix would
        // give NUL and is rejected, then mixes position 0 with the '%' it just wrote.
        {"ab", "A%"},
        {"AB", "A%"},
        {"PassWord", "A46XgiM6"},
        {"password", "A46XgiM6"},
        {"secret 12", ".}8{#f>O^"},
        {"abcdefghijklmnopqrst", "d`R62Vd95VwsV!)JctA\""},
        {"ABCDEFGHIJKLMNOPQRST", "d`R62Vd95VwsV!)JctA\""},
        // Accented letters of the Windows character set are upper-cased first: é/É, š/Š,
        // ÿ/Ÿ, æ/Æ.
        {"\xE9t\xE9", "\xEC\xECW"},
        {"\xC9T\xC9", "\xEC\xECW"},
        {"\x9A\xFF\xE6", "O\xE3\xD1"},
        {"\x8A\x9F\xC6", "O\xE3\xD1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Normalized(row.typed), row.normalized) << row.typed;
}

TEST(NormalizePasswordTest, FormKeepsLengthAndUsesOnlyAcceptedCharacters) {
    // Texts of every length up to 20 from every non-NUL byte, from a fixed generator.
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 2000; round++) {
        int length = round % 21;
        char typed[21] = {};
        for (int i = 0; i < length; i++)
            typed[i] = char(1 + next() % 255);

        char upper[21];
        std::memcpy(upper, typed, sizeof upper);
        AnsiUpper(upper);
        char lower[21];
        std::memcpy(lower, typed, sizeof lower);
        AnsiLower(lower);

        std::string form = Normalized(typed);
        ASSERT_EQ(form.size(), size_t(length)) << "round " << round;
        for (int i = 0; i < length; i++) {
            unsigned char c = (unsigned char)form[i];
            // A byte either kept its upper-cased value or was replaced by an accepted one.
            EXPECT_TRUE(c == (unsigned char)upper[i] || IsAccepted(c))
                << "round " << round << " position " << i;
        }
        EXPECT_EQ(Normalized(lower), form) << "round " << round;
        EXPECT_EQ(Normalized(upper), form) << "round " << round;
    }
}

} // namespace
