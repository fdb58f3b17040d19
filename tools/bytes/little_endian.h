// Appending little-endian numbers and four-letter tags to a byte buffer: the RIFF/WAVE
// and icon files the generators write store every number this way.
#pragma once

#include <cstdint>
#include <vector>

namespace tool_bytes {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The first four characters of `tag` ("RIFF", "fmt "), without a terminator.
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
}

} // namespace tool_bytes
