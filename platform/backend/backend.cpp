// The process-wide backend: which one runs, and who owns it.
#include "backend/backend.h"

#include "backend/headless/headless_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if __has_include("backend/sdl/sdl_backend.h")
#include "backend/sdl/sdl_backend.h"
#define ZANDORINE_HAVE_SDL_BACKEND 1
#endif

namespace backend {

#if !ZANDORINE_HAVE_SDL_BACKEND
// A tree without the SDL backend still links; the headless backend stands in.
std::unique_ptr<Backend> createSdlBackend(const DisplayTarget& target) __attribute__((weak));
#endif

namespace {
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}
} // namespace

Backend& current() {
    auto& slot = Slot();
    // Code that runs before the start-up installs a backend (unit tests of the platform)
    // gets a headless one of the default size.
    if (!slot) slot = std::make_unique<headless::HeadlessBackend>();
    return *slot;
}

void install(std::unique_ptr<Backend> backend) {
    Slot() = std::move(backend);
}

bool installed() {
    return Slot() != nullptr;
}

std::unique_ptr<Backend> createFromEnvironment(const DisplayTarget& target) {
    const char* name = std::getenv("ZANDORINE_BACKEND");
    if (name && std::strcmp(name, "headless") == 0)
        return std::make_unique<headless::HeadlessBackend>();
    if (name && *name && std::strcmp(name, "sdl") != 0)
        std::fprintf(stderr, "zandorine: unknown ZANDORINE_BACKEND \"%s\", using sdl\n", name);
#if ZANDORINE_HAVE_SDL_BACKEND
    if (auto sdl = createSdlBackend(target)) return sdl;
    // A window to draw into that cannot be opened is the caller's failure to report.
    if (target.kind != DisplayTarget::Kind::Screen) return nullptr;
    // No display to run on (the SDL backend said why): a backend that ends the program at
    // its first wait, so that it neither shows nor animates anything.
    auto none = std::make_unique<headless::HeadlessBackend>();
    none->requestQuit();
    return none;
#else
    if (createSdlBackend)
        if (auto sdl = createSdlBackend(target)) return sdl;
    std::fprintf(stderr, "zandorine: built without the SDL backend, running headless\n");
    return std::make_unique<headless::HeadlessBackend>();
#endif
}

} // namespace backend
