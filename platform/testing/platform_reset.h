// A fresh platform for a test: every window destroyed, the window manager's queues,
// timers, hooks, classes and registered messages cleared, and a new headless backend
// installed.
#pragma once

#include "backend/headless/headless_backend.h"

namespace platform_testing {

backend::headless::HeadlessBackend& ResetPlatform(backend::headless::Options options = {});

} // namespace platform_testing
