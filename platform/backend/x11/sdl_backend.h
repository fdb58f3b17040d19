// The real machine: native windows, input and audio through SDL2, desktop capture
// through Xlib.
#pragma once

#include "backend/backend.h"

#include <memory>

namespace backend {

// Opens the display and returns the SDL backend with its screen at `target`, or nullptr
// (with one line on stderr) when no display can be opened or the target window is not
// there.
std::unique_ptr<Backend> createSdlBackend(const DisplayTarget& target = {});

} // namespace backend
