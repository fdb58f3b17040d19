// The process-wide backend: which one runs, and who owns it.
#include "backend/backend.h"

#include "backend/headless/headless_backend.h"
#include "backend/sdl/sdl_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace backend {

namespace {
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

// No display to run on: a backend that ends the program at its first wait, so that it
// neither shows nor animates anything.
class MissingDisplayBackend final : public headless::HeadlessBackend {
  public:
    MissingDisplayBackend() { requestQuit(); }
    bool displayMissing() override { return true; }
};
} // namespace

Backend& current() {
    auto& slot = Slot();
    // Every program installs its backend before the platform runs: the start-up for the
    // module, the test support for tests. Reaching here without one is a broken program.
    if (!slot) {
        std::fputs("zandorine: the platform was used before a backend was installed\n", stderr);
        std::abort();
    }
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
    if (auto sdl = createSdlBackend(target)) return sdl;
    // A window to draw into that cannot be opened is the caller's failure to report.
    if (target.kind != DisplayTarget::Kind::Screen) return nullptr;
    // No display to run on: the SDL backend said why.
    return std::make_unique<MissingDisplayBackend>();
}

} // namespace backend
