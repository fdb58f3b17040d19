/*
 * Plays one clip at a time from a buffer already converted to the device's format, so the callback
 * only copies bytes. play() opens the device if needed, converts the clip and swaps it in under
 * the device lock; Fill() then consumes it on SDL's audio thread. samples_, position_ and loop_
 * are what the two threads share. The owner has to keep calling closeWhenIdle(), since nothing
 * here closes a silent device by itself before destruction.
 */
#include "backend/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace backend::sdl {

namespace {

// 256 frames at 44.1 kHz are under 6 ms: a bounce clip starts well within one tick.
constexpr int kDeviceFrames = 256;
constexpr int kPreferredRate = 44100;

// Audio libraries print their complaints on stderr when there is no device (ALSA does
// for a machine without a sound card). No device is not an error here, so stderr is
// sent to /dev/null while the device opens.
class QuietStderr {
  public:
    // The flush comes first so that text already buffered still reaches the real stderr. If either
    // descriptor cannot be had, stderr stays as it was. The redirection holds for the whole
    // process, other threads included.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed before the descriptor is restored, or complaints still buffered would come out
        // on the real stderr.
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
    // Closing the device ends the callbacks, so it must happen before the members that Fill()
    // reads are destroyed, and before the subsystem goes.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open() {
    if (device_) return true;
    if (openFailed_) return false;
    // Set in advance so that each early return below leaves it set; only a successful open clears
    // it. After a failure, later clips return at once without probing the device again.
    openFailed_ = true;
    QuietStderr quiet;
    if (!subsystemStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystemStarted_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &AudioOutput::Fill;
    want.userdata = this;
    // The device may choose rate, format and channels (clips are converted to them),
    // but not a larger buffer.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                                      SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device_) return false;
    openFailed_ = false;
    // Starts the idle period now. A stale time from an earlier opening could make closeWhenIdle()
    // close the device at once. Its nowMs must therefore be on the SDL_GetTicks clock.
    soundedMs_ = SDL_GetTicks();
    // SDL opens a device paused. The callbacks that start here find samples_ empty and write
    // silence until play() swaps a clip in.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

uint32_t AudioOutput::closeWhenIdle(uint32_t nowMs) {
    constexpr uint32_t kSilenceBeforeClosingMs = 1000;
    if (!device_) return UINT32_MAX;
    if (playing()) soundedMs_ = nowMs;
    // The signed difference survives the wrap of the 32-bit clock: sounded at 0xFFFFFF00 and now
    // 0x100 gives 512 ms, so the device stays open.
    if (static_cast<int32_t>(nowMs - soundedMs_) < static_cast<int32_t>(kSilenceBeforeClosingMs))
        return soundedMs_ + kSilenceBeforeClosingMs;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    // No lock is needed once the device is closed. The samples must go, because the next device
    // may have another format.
    samples_.clear();
    position_ = 0;
    loop_ = false;
    return UINT32_MAX;
}

void AudioOutput::Fill(void* self, Uint8* stream, int length) {
    auto& out = *static_cast<AudioOutput*>(self);
    int written = 0;
    // A short looping clip can wrap several times in one buffer: 400 bytes into a length of 1024
    // are copied as 400, 400 and 224, leaving position_ at 224. Empty samples skip the loop even
    // when loop_ is set, so it cannot spin.
    while (written < length && out.position_ < out.samples_.size()) {
        const size_t count =
            std::min(static_cast<size_t>(length - written), out.samples_.size() - out.position_);
        std::memcpy(stream + written, out.samples_.data() + out.position_, count);
        written += static_cast<int>(count);
        out.position_ += count;
        if (out.position_ == out.samples_.size() && out.loop_) out.position_ = 0;
    }
    // The silence byte depends on the format; for unsigned 8-bit samples it is 128, not 0.
    std::memset(stream + written, out.spec_.silence, static_cast<size_t>(length - written));
}

void AudioOutput::play(const AudioClip& clip) {
    // An unplayable clip still replaces the current one: the old sound stops.
    if (clip.samples.empty() || clip.sampleRate <= 0 || clip.channels < 1 || clip.channels > 2)
        return stop();
    if (clip.bitsPerSample != 8 && clip.bitsPerSample != 16) return stop();
    if (!open()) return;
    const SDL_AudioFormat format = clip.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    // Whole sample frames only.
    const size_t frameBytes = static_cast<size_t>(clip.channels) * (clip.bitsPerSample / 8);
    // A stereo 16-bit clip has 4-byte frames, so 4099 bytes are cut to 4096.
    const size_t length = clip.samples.size() / frameBytes * frameBytes;
    if (length == 0) return stop();

    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(clip.channels),
                                        clip.sampleRate, spec_.format, spec_.channels, spec_.freq);
    if (built < 0) return stop();
    // SDL converts in place, so the buffer needs len_mult times the source size for the
    // intermediate steps; len_cvt then gives the size really used.
    std::vector<Uint8> converted(length * static_cast<size_t>(cvt.len_mult));
    std::memcpy(converted.data(), clip.samples.data(), length);
    if (built > 0) {
        cvt.buf = converted.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return stop();
        converted.resize(static_cast<size_t>(cvt.len_cvt));
    } else {
        converted.resize(length);
    }

    // The conversion is done by now, so the callback is held up only for the swap. All three
    // fields change under one lock, or Fill() could use an old position with the new samples.
    SDL_LockAudioDevice(device_);
    samples_.swap(converted);
    position_ = 0;
    loop_ = clip.loop;
    SDL_UnlockAudioDevice(device_);
    // The old clip is freed here, outside the lock.
}

void AudioOutput::stop() {
    if (!device_) return;
    // Declared outside the locked stretch so that the old samples are freed after the unlock. The
    // device stays open, ready for another clip.
    std::vector<Uint8> old;
    SDL_LockAudioDevice(device_);
    samples_.swap(old);
    position_ = 0;
    loop_ = false;
    SDL_UnlockAudioDevice(device_);
}

bool AudioOutput::playing() {
    if (!device_) return false;
    SDL_LockAudioDevice(device_);
    // Turns false once the last bytes are handed to SDL, slightly before they are heard. A looping
    // clip wraps to 0 and so counts as sounding until replaced or stopped.
    const bool sounding = position_ < samples_.size();
    SDL_UnlockAudioDevice(device_);
    return sounding;
}

} // namespace backend::sdl
