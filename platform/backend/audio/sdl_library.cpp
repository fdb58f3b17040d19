/*
 * Loads SDL at run time and fills a table with the addresses of its audio functions. LoadSdlAudio
 * looks the name up in a process-wide map and calls Load only for a name not seen before; Load
 * opens the library and has Find resolve each function.
 */
#include "backend/audio/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace backend::sdl {

namespace {

// The cast takes its type from the table's member, so the declarations in the header must match
// SDL's real signatures: dlsym checks only the name.
template <typename Function> bool Find(void* handle, const char* symbol, Function& out) {
    out = reinterpret_cast<Function>(dlsym(handle, symbol));
    return out != nullptr;
}

std::unique_ptr<SdlAudioLibrary> Load(const char* name) {
    // The library stays loaded until the process ends: its audio thread may still run
    // while the program closes.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "zandorine: no sound: %s cannot be loaded (%s)\n", name, dlerror());
        return nullptr;
    }
    auto library = std::make_unique<SdlAudioLibrary>();
    // The chain stops at the first missing symbol. The table is then only partly filled, and it is
    // dropped instead of returned.
    const bool found = Find(handle, "SDL_SetHint", library->SetHint) &&
                       Find(handle, "SDL_InitSubSystem", library->InitSubSystem) &&
                       Find(handle, "SDL_QuitSubSystem", library->QuitSubSystem) &&
                       Find(handle, "SDL_OpenAudioDevice", library->OpenAudioDevice) &&
                       Find(handle, "SDL_CloseAudioDevice", library->CloseAudioDevice) &&
                       Find(handle, "SDL_PauseAudioDevice", library->PauseAudioDevice) &&
                       Find(handle, "SDL_LockAudioDevice", library->LockAudioDevice) &&
                       Find(handle, "SDL_UnlockAudioDevice", library->UnlockAudioDevice) &&
                       Find(handle, "SDL_BuildAudioCVT", library->BuildAudioCVT) &&
                       Find(handle, "SDL_ConvertAudio", library->ConvertAudio);
    if (!found) {
        std::fprintf(stderr, "zandorine: no sound: %s lacks the audio functions\n", name);
        // Closing is possible here because no SDL function has been called yet, so no audio thread
        // runs in the library.
        dlclose(handle);
        return nullptr;
    }
    return library;
}

} // namespace

const SdlAudioLibrary* LoadSdlAudio(const char* name) {
    // Never destroyed: sound outputs that live until the process exits (the backend's) still
    // close their devices through it.
    static std::mutex mutex;
    static auto& loaded = *new std::map<std::string, std::unique_ptr<SdlAudioLibrary>>;
    // Held during the load too, so two threads asking for the same name cause one load and one
    // message.
    std::lock_guard lock(mutex);
    auto it = loaded.find(name);
    // A failed load is stored as null and so counts as found next time: it is neither tried nor
    // reported again.
    if (it == loaded.end()) it = loaded.emplace(name, Load(name)).first;
    return it->second.get();
}

} // namespace backend::sdl
