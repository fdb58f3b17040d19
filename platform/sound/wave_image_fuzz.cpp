// Fuzzes the WAVE image reader: any bytes must parse without a read past them, and an
// image that is accepted must describe samples that lie inside its bytes.
//
//   clang++ -std=c++20 -fsanitize=fuzzer,address,undefined -Iplatform \
//       platform/sound/wave_image_fuzz.cpp platform/sound/wave_image.cpp
#include "sound/wave_image.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    std::optional<sound::WaveImage> wave = sound::ParseWaveImage(bytes.data(), bytes.size());
    if (!wave) return 0;
    const uint8_t* begin = bytes.data();
    if (wave->samples < begin || wave->samples + wave->sampleBytes > begin + bytes.size())
        std::abort();
    if (wave->channels < 1 || wave->channels > 2 ||
        (wave->bitsPerSample != 8 && wave->bitsPerSample != 16) || wave->sampleRate == 0)
        std::abort();
    if (wave->sampleBytes % (wave->channels * (wave->bitsPerSample / 8)) != 0) std::abort();
    // Touch every sample, as the sound system copies them.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < wave->sampleBytes; ++i)
        sum = sum + wave->samples[i];
    return 0;
}
