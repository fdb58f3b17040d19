// ReportPrevInstance: the other instance that made hPrevInstance non-zero, on stderr.
#include "win16.h"

#include "kernel/prev_instance.h"

#include <cstdio>

namespace kernel {
namespace {

// Holds what SetPrevInstance stored last. Until then both flags are false and ReportPrevInstance
// prints nothing.
struct PrevInstance {
    bool running = false;
    bool refused = false;
    std::string module;
    std::string description;
};

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
PrevInstance& State() {
    static PrevInstance state;
    return state;
}

} // namespace

void SetPrevInstance(bool running, bool refused, const std::string& module,
                     const std::string& description) {
    State() = {running, refused, module, description};
}

} // namespace kernel

extern "C" void ReportPrevInstance(LPCSTR consequence) {
    const kernel::PrevInstance& state = kernel::State();
    // This is tested before refused, so a refusal is reported only when running was set along with
    // it.
    if (!state.running) return;
    // A null or empty consequence adds nothing to the message; otherwise it follows after a colon
    // and a space.
    std::string after = consequence && *consequence ? std::string(": ") + consequence : "";
    if (state.refused)
        std::fprintf(stderr,
                     "zandorine: cannot make sure that no other instance of %s runs on this "
                     "desktop (%s)%s\n",
                     state.module.c_str(), state.description.c_str(), after.c_str());
    else if (state.description.empty())
        std::fprintf(stderr, "zandorine: another instance of %s runs on this desktop%s\n",
                     state.module.c_str(), after.c_str());
    else
        std::fprintf(stderr, "zandorine: another instance of %s (%s) runs on this desktop%s\n",
                     state.module.c_str(), state.description.c_str(), after.c_str());
}
