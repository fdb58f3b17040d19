// Reading a RIFF WAVE file image: checks every chunk against the image's
// bounds before anything is played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sound {

// What a valid image holds: uncompressed PCM and where its samples lie.
struct WaveImage {
    uint32_t sampleRate = 0;
    uint16_t channels = 0;      // 1 or 2
    uint16_t bitsPerSample = 0; // 8 (unsigned) or 16 (signed little-endian)
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0; // whole frames only
};

// The smallest image: "RIFF", its length and "WAVE".
constexpr size_t RiffHeaderBytes = 12;

// The image's declared size (the RIFF length plus the 8 bytes before it), read
// from its first 8 bytes; nothing when they do not begin with "RIFF".
std::optional<size_t> DeclaredImageSize(const uint8_t* bytes);

// Parses the `size` bytes at `bytes`, of which only the part that the RIFF
// header declares is the image. Nothing when the magic is wrong, the declared
// length runs past the bytes, a chunk runs past the image, the format is not PCM
// with 1 or 2 channels of 8 or 16 bits, or there is no "fmt " or "data" chunk.
std::optional<WaveImage> ParseWaveImage(const uint8_t* bytes, size_t size);

} // namespace sound
