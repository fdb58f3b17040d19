#include "backend/audio/sdl_audio.h"

// Declarations only (SDL_INIT_AUDIO): the functions come through the loaded library.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace backend::sdl {

namespace {

// 4096 frames at 22.05 kHz (the rate of the saver's clips) are 186 ms: the audio thread
// wakes about five times a second, while the animation wakes forty times. Half of it
// would double the thread's wake-ups for a clip that starts at most 93 ms sooner.
constexpr int kDeviceFrames = 4096;
constexpr int kPreferredRate = 22050;

// Audio libraries print their complaints on stderr when there is no device (ALSA does
// for a machine without a sound card). No device is not an error here, so stderr is
// sent to /dev/null while the device opens.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

} // namespace

AudioOutput::~AudioOutput() {
    if (device_) sdl_->CloseAudioDevice(device_);
    if (subsystemStarted_) sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open() {
    if (device_) return true;
    if (openFailed_) return false;
    openFailed_ = true;
    // SDL itself is loaded with the first sound (and says so once when it cannot be).
    if (!sdl_) sdl_ = LoadSdlAudio(library_);
    if (!sdl_) return false;
    QuietStderr quiet;
    if (!subsystemStarted_) {
        // SDL would otherwise take SIGTERM and SIGINT for itself (as a quit event nobody
        // reads), and a saver with its sound on would no longer end on them.
        sdl_->SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
        if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystemStarted_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1; // the clips are mono
    want.samples = kDeviceFrames;
    want.callback = &AudioOutput::Fill;
    want.userdata = this;
    // The device may choose rate, format and channels (clips are converted to them),
    // but not a larger buffer.
    device_ =
        sdl_->OpenAudioDevice(nullptr, 0, &want, &spec_,
                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                                  SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device_) return false;
    openFailed_ = false;
    justOpened_ = true;
    sdl_->PauseAudioDevice(device_, 0);
    return true;
}

uint32_t AudioOutput::closeWhenIdle(uint32_t nowMs) {
    constexpr uint32_t kSilenceBeforeClosingMs = 1000;
    if (!device_) return UINT32_MAX;
    if (playing() || justOpened_) soundedMs_ = nowMs;
    justOpened_ = false;
    if (static_cast<int32_t>(nowMs - soundedMs_) < static_cast<int32_t>(kSilenceBeforeClosingMs))
        return soundedMs_ + kSilenceBeforeClosingMs;
    sdl_->CloseAudioDevice(device_);
    device_ = 0;
    samples_.reset();
    position_ = 0;
    loop_ = false;
    sounding_.store(false, std::memory_order_relaxed);
    return UINT32_MAX;
}

void AudioOutput::Fill(void* self, Uint8* stream, int length) {
    auto& out = *static_cast<AudioOutput*>(self);
    int written = 0;
    const size_t size = out.samples_ ? out.samples_->size() : 0;
    while (written < length && out.position_ < size) {
        const size_t count = std::min(static_cast<size_t>(length - written), size - out.position_);
        std::memcpy(stream + written, out.samples_->data() + out.position_, count);
        written += static_cast<int>(count);
        out.position_ += count;
        if (out.position_ == size && out.loop_) out.position_ = 0;
    }
    out.sounding_.store(out.position_ < size, std::memory_order_release);
    std::memset(stream + written, out.spec_.silence, static_cast<size_t>(length - written));
}

// The clip in the device's format: the one kept from an earlier play of the same clip, or
// converted now and kept (in place of the clip played longest ago).
AudioOutput::Samples AudioOutput::convert(const AudioClip& clip) {
    if (spec_.freq != convertedFor_.freq || spec_.format != convertedFor_.format ||
        spec_.channels != convertedFor_.channels) {
        converted_.clear();
        convertedFor_ = spec_;
    }
    // Whole sample frames only.
    const size_t frameBytes = static_cast<size_t>(clip.channels) * (clip.bitsPerSample / 8);
    const size_t length = clip.samples.size() / frameBytes * frameBytes;
    if (length == 0) return nullptr;
    for (auto it = converted_.begin(); it != converted_.end(); ++it) {
        if (it->sampleRate != clip.sampleRate || it->channels != clip.channels ||
            it->bitsPerSample != clip.bitsPerSample || it->source.size() != length ||
            std::memcmp(it->source.data(), clip.samples.data(), length) != 0)
            continue;
        Samples samples = it->samples;
        std::rotate(it, it + 1, converted_.end()); // the latest last
        return samples;
    }

    const SDL_AudioFormat format = clip.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioCVT cvt;
    const int built =
        sdl_->BuildAudioCVT(&cvt, format, static_cast<Uint8>(clip.channels), clip.sampleRate,
                            spec_.format, spec_.channels, spec_.freq);
    if (built < 0) return nullptr;
    auto samples = std::make_shared<std::vector<Uint8>>(length * static_cast<size_t>(cvt.len_mult));
    std::memcpy(samples->data(), clip.samples.data(), length);
    if (built > 0) {
        cvt.buf = samples->data();
        cvt.len = static_cast<int>(length);
        if (sdl_->ConvertAudio(&cvt) != 0) return nullptr;
        samples->resize(static_cast<size_t>(cvt.len_cvt));
    } else {
        samples->resize(length);
    }
    samples->shrink_to_fit();
    if (converted_.size() == kKeptClips) converted_.erase(converted_.begin());
    converted_.push_back(Converted{
        clip.sampleRate, clip.channels, clip.bitsPerSample,
        std::vector<uint8_t>(clip.samples.begin(), clip.samples.begin() + long(length)), samples});
    return samples;
}

void AudioOutput::play(const AudioClip& clip) {
    if (clip.samples.empty() || clip.sampleRate <= 0 || clip.channels < 1 || clip.channels > 2)
        return stop();
    if (clip.bitsPerSample != 8 && clip.bitsPerSample != 16) return stop();
    if (!open()) return;
    Samples samples = convert(clip);
    if (!samples) return stop();

    sdl_->LockAudioDevice(device_);
    samples_.swap(samples);
    position_ = 0;
    loop_ = clip.loop;
    sounding_.store(true, std::memory_order_release);
    sdl_->UnlockAudioDevice(device_);
    // The old clip is let go here, outside the lock.
}

void AudioOutput::stop() {
    if (!device_) return;
    Samples old;
    sdl_->LockAudioDevice(device_);
    samples_.swap(old);
    position_ = 0;
    loop_ = false;
    sounding_.store(false, std::memory_order_release);
    sdl_->UnlockAudioDevice(device_);
}

// Asked at every wait of the message loop: read without taking the device's lock.
bool AudioOutput::playing() {
    return device_ && sounding_.load(std::memory_order_acquire);
}

} // namespace backend::sdl
