/*
 * Resets the window manager first, then swaps in a new headless backend and hands the caller a
 * reference to it.
 */
#include "testing/platform_reset.h"

#include "user/window_manager.h"

#include <memory>

namespace platform_testing {

backend::headless::HeadlessBackend& ResetPlatform(backend::headless::Options options) {
    user::ResetState();
    auto fresh = std::make_unique<backend::headless::HeadlessBackend>(options);
    // Taken before the move, which leaves fresh empty.
    auto* headless = fresh.get();
    backend::install(std::move(fresh));
    return *headless;
}

} // namespace platform_testing
