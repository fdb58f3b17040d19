// What test support and leak checks ask of the window manager as a whole.
#pragma once

#include <cstddef>

namespace user {

// Windows not yet destroyed.
size_t LiveWindows();

// Puts the window manager back to its starting state: every window destroyed, the
// queue, timers, hooks, classes and registered messages cleared.
void ResetState();

} // namespace user
