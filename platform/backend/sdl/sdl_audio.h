// Sound output through the default SDL audio device.
//
// The device is opened on the first clip, with a small buffer so that a clip is heard
// within a few milliseconds of the request. Clips are converted to the device's format
// when they start; the device's callback plays the current clip and then silence, or
// starts it again when it loops. No device means silence: nothing is reported.
//
// An open device costs a wake-up of SDL's audio thread for every buffer (some 170 a
// second), silence or not, so it is closed again once it has been silent for a second
// and opened anew by the next clip.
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
    // Closes the device when it has been silent long enough. Gives the time (on the
    // clock of `nowMs`) by which it wants to be called again; UINT32_MAX while closed.
    uint32_t closeWhenIdle(uint32_t nowMs);

  private:
    bool open();
    static void Fill(void* self, Uint8* stream, int length);

    bool openFailed_ = false; // no device to be had: not tried again
    uint32_t soundedMs_ = 0;  // when the device was last seen sounding (or opened)
    bool subsystemStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    // Shared with the device's callback thread; changed only with the device locked.
    std::vector<Uint8> samples_;
    size_t position_ = 0;
    bool loop_ = false;
};

} // namespace backend::sdl
