// Sound output through the default SDL audio device.
//
// The device is opened on the first clip, at the rate of the saver's clips and with a
// buffer of some 190 ms: every buffer wakes SDL's audio thread, silence or not, so a
// larger one keeps that thread at about five wake-ups a second, while a clip still starts
// within a few ticks of the bounce that plays it. Each clip is converted to the device's format the
// first time it plays and kept so, and played again from there; the device's callback
// plays the current clip and then silence, or starts it again when it loops. No device
// means silence: nothing is reported.
//
// The device is closed again once it has been silent for a second and opened anew by the
// next clip.
//
// SDL is loaded (sdl_library.h) when the first clip is to play, never before.
#pragma once

#include "backend/audio/sdl_library.h"
#include "backend/backend.h"

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace backend::sdl {

class AudioOutput {
  public:
    // `library`: the SDL library to load with the first clip.
    explicit AudioOutput(const char* library = kSdlLibrary) : library_(library) {}
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void play(const AudioClip& clip); // replaces what plays
    void stop();
    bool playing();
    // Closes the device when it has been silent long enough. Gives the time (on the
    // clock of `nowMs`) by which it wants to be called again; UINT32_MAX while closed.
    uint32_t closeWhenIdle(uint32_t nowMs);

    using Samples = std::shared_ptr<const std::vector<Uint8>>;
    // The clip in the open device's format: kept from an earlier play of the same samples,
    // or converted now (and kept in place of the one played longest ago). Null when it
    // cannot be converted.
    Samples convert(const AudioClip& clip);

  private:
    // A clip as it came and as the device plays it.
    struct Converted {
        int sampleRate = 0, channels = 0, bitsPerSample = 0;
        std::vector<uint8_t> source;
        Samples samples;
    };
    static constexpr size_t kKeptClips = 8;

    bool open();
    static void Fill(void* self, Uint8* stream, int length);

    const char* library_;
    const SdlAudioLibrary* sdl_ = nullptr; // loaded with the first clip
    bool openFailed_ = false;              // no device to be had: not tried again
    uint32_t soundedMs_ = 0;               // when the device was last seen sounding (or opened)
    bool justOpened_ = false; // opened since the last closeWhenIdle: counts as sounding
    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    // The clips converted for the device's format (`convertedFor_`), latest last.
    std::vector<Converted> converted_;
    SDL_AudioSpec convertedFor_{};
    // Shared with the device's callback thread; changed only with the device locked.
    Samples samples_;
    size_t position_ = 0;
    // Whether the current clip still sounds, as the callback last left it (or play and stop).
    std::atomic<bool> sounding_{false};
    bool loop_ = false;
};

} // namespace backend::sdl
