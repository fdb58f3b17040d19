// sndPlaySound: plays a WAVE image from memory or from a file through the
// machine backend, one sound at a time.
#include "win16.h"

#include "backend/backend.h"
#include "kernel/resources/module_resources.h"
#include "kernel/settings_directory.h"
#include "sound/wave_image.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace sound {
namespace {

// Larger files are no sound clips; they are refused rather than read.
constexpr std::streamoff LargestSoundFile = 64 << 20;

// The bytes that may be read at `image`: up to the end of the loaded resource
// that holds it; otherwise what the image's own header declares, since memory
// that the platform did not hand out has no other bounds to go by.
std::optional<size_t> MemoryImageBytes(const uint8_t* image) {
    if (std::optional<size_t> bytes = kernel::ResourceBytesFrom(image)) return bytes;
    return DeclaredImageSize(image);
}

// A sound named by a file: the path as given, else a plain name in the settings
// directory.
std::optional<std::vector<uint8_t>> ReadSoundFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in && kernel::IsPlainSettingsName(name)) {
        if (std::optional<std::string> path = kernel::ResolveSettingsFile(name))
            in.open(*path, std::ios::binary);
    }
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    if (length < 0 || length > LargestSoundFile) return std::nullopt;
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return std::nullopt;
    return bytes;
}

backend::AudioClip ClipOf(const WaveImage& wave, bool loop) {
    backend::AudioClip clip;
    clip.sampleRate = int(wave.sampleRate);
    clip.channels = wave.channels;
    clip.bitsPerSample = wave.bitsPerSample;
    clip.samples.assign(wave.samples, wave.samples + wave.sampleBytes);
    clip.loop = loop;
    return clip;
}

// A synchronous sound returns when it has been heard: at most its own length of
// real time, less when the output says it has finished.
void WaitUntilHeard(backend::Backend& machine, const backend::AudioClip& clip) {
    size_t frameBytes = size_t(clip.channels) * size_t(clip.bitsPerSample / 8);
    auto length = std::chrono::microseconds((clip.samples.size() / frameBytes) * 1000000ull /
                                            unsigned(clip.sampleRate));
    auto end = std::chrono::steady_clock::now() + length;
    while (machine.audioPlaying() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace
} // namespace sound

extern "C" {

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
    backend::Backend& machine = backend::current();
    if (sound == nullptr) {
        machine.stopAudio();
        return TRUE;
    }
    // A loop never ends by itself, so it is refused unless it plays in the background.
    if ((flags & SND_LOOP) && !(flags & SND_ASYNC)) return FALSE;
    if ((flags & SND_NOSTOP) && machine.audioPlaying()) return FALSE;

    std::optional<sound::WaveImage> wave;
    std::optional<std::vector<uint8_t>> file;
    if (flags & SND_MEMORY) {
        const uint8_t* image = reinterpret_cast<const uint8_t*>(sound);
        if (std::optional<size_t> bytes = sound::MemoryImageBytes(image))
            wave = sound::ParseWaveImage(image, *bytes);
    } else if ((file = sound::ReadSoundFile(sound))) {
        wave = sound::ParseWaveImage(file->data(), file->size());
    }
    // No default sound exists on this machine, so SND_NODEFAULT or not, a sound
    // that cannot be played is silence.
    if (!wave) return FALSE;
    if (wave->sampleBytes == 0) {
        machine.stopAudio();
        return TRUE;
    }
    backend::AudioClip clip = sound::ClipOf(*wave, (flags & SND_LOOP) != 0);
    machine.playAudio(clip);
    if (!(flags & SND_ASYNC)) sound::WaitUntilHeard(machine, clip);
    return TRUE;
}

} // extern "C"
