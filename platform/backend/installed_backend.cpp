// The process-wide backend and who owns it; on its own, so that a program that only asks
// whether one is installed (the settings reader's instance lock) links no backend.
#include "backend/backend.h"

#include <cstdio>
#include <cstdlib>

namespace backend {

namespace {
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}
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

} // namespace backend
