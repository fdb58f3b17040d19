/*
 * Walks the chunks of a RIFF WAVE image and picks out its PCM format and the place of its samples.
 * The RIFF length sets the end of the image, and each chunk is checked against that end before its
 * body is read. The result points into the caller's bytes instead of copying them, so they must
 * outlive it.
 */
#include "sound/wave_image.h"

#include <cstring>

namespace sound {
namespace {

uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    return uint32_t(Read16(p)) | (uint32_t(Read16(p + 2)) << 16);
}
bool Is(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

constexpr uint16_t FormatPcm = 1;
constexpr size_t PcmFormatBytes = 16;
constexpr uint32_t HighestRate = 384000;

} // namespace

std::optional<size_t> DeclaredImageSize(const uint8_t* bytes) {
    if (!Is(bytes, "RIFF")) return std::nullopt;
    // Widened before the addition: with a 64-bit size_t a length of 0xFFFFFFFF gives 4294967303
    // instead of wrapping.
    return size_t(Read32(bytes + 4)) + 8;
}

std::optional<WaveImage> ParseWaveImage(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size < RiffHeaderBytes) return std::nullopt;
    std::optional<size_t> declared = DeclaredImageSize(bytes);
    if (!declared || *declared > size || *declared < RiffHeaderBytes || !Is(bytes + 8, "WAVE"))
        return std::nullopt;
    const size_t end = *declared;

    WaveImage wave;
    bool haveFormat = false;
    bool haveData = false;
    size_t at = RiffHeaderBytes;
    // The unsigned difference cannot wrap: the image has at least 12 bytes, and the loop breaks
    // when a missing pad byte carries at beyond end. Fewer than 8 trailing bytes are ignored.
    while (end - at >= 8) {
        const uint8_t* chunk = bytes + at;
        size_t length = Read32(chunk + 4);
        if (length > end - at - 8) return std::nullopt; // the chunk runs past the image
        const uint8_t* body = chunk + 8;
        if (Is(chunk, "fmt ") && !haveFormat) {
            if (length < PcmFormatBytes) return std::nullopt;
            uint16_t tag = Read16(body);
            wave.channels = Read16(body + 2);
            wave.sampleRate = Read32(body + 4);
            uint16_t blockAlign = Read16(body + 12);
            wave.bitsPerSample = Read16(body + 14);
            if (tag != FormatPcm || (wave.channels != 1 && wave.channels != 2) ||
                (wave.bitsPerSample != 8 && wave.bitsPerSample != 16) || wave.sampleRate == 0 ||
                wave.sampleRate > HighestRate ||
                blockAlign != wave.channels * (wave.bitsPerSample / 8))
                return std::nullopt;
            haveFormat = true;
        } else if (Is(chunk, "data") && !haveData) {
            wave.samples = body;
            wave.sampleBytes = length;
            haveData = true;
        }
        // Chunks are word-aligned: an odd length is followed by a pad byte, which
        // the last chunk of an image may leave out.
        at += 8 + length + (length & 1);
        if (at > end) break;
    }
    if (!haveFormat || !haveData) return std::nullopt;
    // Done after the loop because the data chunk may come before the format. The format check
    // rules out a frame of 0 bytes; 402 bytes of 16-bit stereo are cut to 400.
    size_t frame = size_t(wave.channels) * (wave.bitsPerSample / 8);
    wave.sampleBytes -= wave.sampleBytes % frame;
    return wave;
}

} // namespace sound
