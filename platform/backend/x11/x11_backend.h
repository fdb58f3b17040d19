// The real machine on X11: native windows, input and the X server's drawing through Xlib
// on one connection; sound through SDL, loaded only when a sound plays.
#pragma once

#include "backend/backend.h"

#include <X11/Xlib.h>

#include <memory>

namespace backend {

// Opens the display and returns the X11 backend with its screen at `target`, or nullptr
// (with one line on stderr) when no display can be opened or the target window is not
// there.
std::unique_ptr<Backend> createX11Backend(const DisplayTarget& target = {});

// For tests: the backend's X connection and a native window's X window (0 when the
// backend is not the X11 one or has no such window).
Display* X11DisplayOf(Backend& backend);
::Window X11WindowOf(Backend& backend, NativeWindowId id);

} // namespace backend
