// Letter case of the Windows ANSI character set (code page 1252).
//
// Besides a-z, the accented letters 0xE0-0xFE (except the division sign 0xF7)
// pair with 0xC0-0xDE, and four letters from the 0x80 block pair up: š/Š, œ/Œ,
// ž/Ž and ÿ/Ÿ. µ (0xB5) and ß (0xDF) have no single-character capital and stay.
#pragma once

#include <string_view>

namespace kernel::ansi {

char ToUpper(char c);
char ToLower(char c);

// True when the two texts are equal after upper-casing every letter.
bool EqualNoCase(std::string_view a, std::string_view b);

// Compares upper-cased bytes as unsigned values: <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);

} // namespace kernel::ansi
