// SDL's audio, loaded only when the first sound is to play: a saver with its sound off
// never loads SDL (some fifty shared libraries, with their start-up costs), and a machine
// without SDL plays no sound but runs as well.
#pragma once

#include <SDL_audio.h>

namespace backend::sdl {

// The SDL library the program loads, by its run-time name.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The few SDL functions the sound output calls.
struct SdlAudioLibrary {
    SDL_bool (*SetHint)(const char* name, const char* value);
    int (*InitSubSystem)(Uint32 flags);
    void (*QuitSubSystem)(Uint32 flags);
    SDL_AudioDeviceID (*OpenAudioDevice)(const char* device, int iscapture,
                                         const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                         int allowedChanges);
    void (*CloseAudioDevice)(SDL_AudioDeviceID device);
    void (*PauseAudioDevice)(SDL_AudioDeviceID device, int pause);
    void (*LockAudioDevice)(SDL_AudioDeviceID device);
    void (*UnlockAudioDevice)(SDL_AudioDeviceID device);
    int (*BuildAudioCVT)(SDL_AudioCVT* cvt, SDL_AudioFormat srcFormat, Uint8 srcChannels,
                         int srcRate, SDL_AudioFormat dstFormat, Uint8 dstChannels, int dstRate);
    int (*ConvertAudio)(SDL_AudioCVT* cvt);
};

// Loads `name` once per process and name (later calls give the same answer) and finds
// the functions in it. Null when the library or one of its functions is missing; that is
// said once on stderr.
const SdlAudioLibrary* LoadSdlAudio(const char* name = kSdlLibrary);

} // namespace backend::sdl
