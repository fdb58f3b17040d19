#include "backend/common/ansi_text.h"

#include <cstdint>

namespace backend::sdl {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F; the rest of the code page is
// Latin-1. The undefined bytes map to themselves.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

// The byte for a code point, or -1 when the code page has none.
int ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp) return 0x80 + i;
    return -1;
}

// Writes the UTF-8 form of a code point of the code page (at most three bytes) and gives
// its length.
size_t EncodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

} // namespace

std::string Utf8ToAnsi(const std::string& utf8) {
    std::string out;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length;
        char32_t cp;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            cp = lead & 0x07;
        } else {
            ++i; // a stray continuation byte or an invalid lead byte
            continue;
        }
        bool valid = i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        if (valid && ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) ||
                      (cp >= 0xD800 && cp < 0xE000)))
            valid = false;
        if (!valid) {
            ++i;
            continue;
        }
        i += length;
        const int byte = ByteOf(cp);
        if (byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}

std::string AnsiToUtf8(const std::string& ansi) {
    std::string out;
    out.reserve(ansi.size());
    char bytes[3];
    for (char c : ansi)
        out.append(bytes, EncodeUtf8(CodePointOf(static_cast<unsigned char>(c)), bytes));
    return out;
}

bool AnsiToUtf8(const char* ansi, char* out, size_t size) {
    if (size == 0) return false;
    size_t used = 0;
    for (; *ansi; ++ansi) {
        char bytes[3];
        size_t length = EncodeUtf8(CodePointOf(static_cast<unsigned char>(*ansi)), bytes);
        if (used + length >= size) {
            out[used] = '\0';
            return false;
        }
        for (size_t k = 0; k < length; ++k)
            out[used++] = bytes[k];
    }
    out[used] = '\0';
    return true;
}

} // namespace backend::sdl
