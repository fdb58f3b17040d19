// Which backend runs: the one the environment and the display target choose.
#include "backend/backend.h"

#include "backend/headless/headless_backend.h"
#include "backend/x11/x11_backend.h"
#include "backend/wayland/wayland_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace backend {

namespace {
// No display to run on: a backend that ends the program at its first wait, so that it
// neither shows nor animates anything.
class MissingDisplayBackend final : public headless::HeadlessBackend {
  public:
    MissingDisplayBackend() { requestQuit(); }
    bool displayMissing() override { return true; }
};

bool Named(const char* name, const char* value) {
    return name && std::strcmp(name, value) == 0;
}

} // namespace

bool IsSaverRun(int argc, char** argv) {
    if (argc < 2 || !argv[1]) return false;
    for (const char* run : {"/s", "-s", "s"})
        if (strcasecmp(argv[1], run) == 0) return true;
    return false;
}

std::unique_ptr<Backend> createFromEnvironment(const DisplayTarget& target) {
    const char* name = std::getenv("ZANDORINE_BACKEND");
    if (Named(name, "headless")) return std::make_unique<headless::HeadlessBackend>();
    const bool screen = target.kind == DisplayTarget::Kind::Screen;
    if (Named(name, "wayland")) {
        std::string why = "the Wayland backend draws on the whole screen only";
        if (screen)
            if (auto native = createWaylandBackend(why)) return native;
        // Asked for by name: nothing else is put in its place, and nothing shows.
        std::fprintf(stderr, "zandorine: %s\n", why.c_str());
        std::exit(1);
    }
    if (name && *name && !Named(name, "sdl") && !Named(name, "x11"))
        std::fprintf(stderr, "zandorine: unknown ZANDORINE_BACKEND \"%s\", using x11\n", name);
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(name && *name) && screen && target.saverRun && wayland && *wayland) {
        std::string why;
        if (auto native = createWaylandBackend(why)) return native;
        std::fprintf(stderr, "zandorine: %s; running through X11\n", why.c_str());
    }
    if (auto sdl = createX11Backend(target)) return sdl;
    // A window to draw into that cannot be opened is the caller's failure to report.
    if (target.kind != DisplayTarget::Kind::Screen) return nullptr;
    // No display to run on: the SDL backend said why.
    return std::make_unique<MissingDisplayBackend>();
}

} // namespace backend
