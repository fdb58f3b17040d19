/*
 * Changes and compares the case of single-byte text through two 256-entry tables built at compile
 * time. The constructor first maps each byte to itself, then overwrites the paired letters. Both
 * comparisons and ToUpper share the upper table through UpperByte; ToLower reads the other.
 */
#include "kernel/ansi_case.h"

#include <array>
#include <cstdint>

namespace kernel::ansi {
namespace {

struct CaseTables {
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};

    constexpr CaseTables() {
        for (int c = 0; c < 256; ++c) {
            upper[c] = static_cast<uint8_t>(c);
            lower[c] = static_cast<uint8_t>(c);
        }
        auto pair = [this](int small, int capital) {
            upper[small] = static_cast<uint8_t>(capital);
            lower[capital] = static_cast<uint8_t>(small);
        };
        for (int c = 'a'; c <= 'z'; ++c)
            pair(c, c - 0x20);
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) pair(c, c - 0x20);
        pair(0x9A, 0x8A);
        pair(0x9C, 0x8C);
        pair(0x9E, 0x8E);
        pair(0xFF, 0x9F);
    }
};

constexpr CaseTables kTables;

uint8_t UpperByte(char c) {
    // Where char is signed, bytes from 0x80 up would be negative indexes without this cast.
    return kTables.upper[static_cast<uint8_t>(c)];
}

} // namespace

char ToUpper(char c) {
    return static_cast<char>(UpperByte(c));
}

char ToLower(char c) {
    return static_cast<char>(kTables.lower[static_cast<uint8_t>(c)]);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperByte(a[i]) != UpperByte(b[i])) return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        // Both bytes widen to int, so the result can be negative: 'a' against '_' gives 0x41 -
        // 0x5F = -30.
        int difference = UpperByte(a[i]) - UpperByte(b[i]);
        if (difference != 0) return difference;
    }
    // The common prefix matched, so the shorter text sorts first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace kernel::ansi
