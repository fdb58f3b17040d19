// Sound output through the default SDL audio device.
//
// The device is opened on the first clip, with a small buffer so that a clip is heard
// within a few milliseconds of the request. Clips are converted to the device's format
// when they start; the device's callback plays the current clip and then silence, or
// starts it again when it loops. No device means silence: nothing is reported.
#pragma once

#include "backend/backend.h"

#include <SDL_audio.h>

#include <cstdint>
#include <vector>

namespace backend::sdl {

class AudioOutput {
  public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void play(const AudioClip& clip); // replaces what plays
    void stop();
    bool playing();

  private:
    bool open();
    static void Fill(void* self, Uint8* stream, int length);

    bool triedOpen_ = false;
    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    // Shared with the device's callback thread; changed only with the device locked.
    std::vector<Uint8> samples_;
    size_t position_ = 0;
    bool loop_ = false;
};

} // namespace backend::sdl
