// The Wayland backend: the saver runs natively on a Wayland compositor that offers the
// wlroots layer shell. Each output gets one overlay surface anchored to all its edges,
// with the keyboard for itself and no cursor; the platform's windows (the saver's, its
// password prompt and notice, message boxes) are composed into one shared-memory buffer
// per output, and only what changed is committed, once per frame the compositor asks
// for. Input goes to nobody else while the saver shows where the compositor offers the
// input inhibitor.
#pragma once

#include "backend/backend.h"

#include <memory>
#include <string>

namespace backend {

// The Wayland backend, or null (with `why` said) when the compositor cannot be reached or
// lacks the layer shell or the input inhibitor.
std::unique_ptr<Backend> createWaylandBackend(std::string& why);

} // namespace backend
