// One picture of the screen made from the program's own windows: where the display system
// shows one surface per monitor instead of a window per window (Wayland's overlay layer),
// the backend keeps each window's pixels in memory and composes them into the monitor's
// buffer, bottom to top, wherever something changed.
#pragma once

#include "backend/backend.h"

#include <cstdint>
#include <vector>

namespace backend::compose {

// A window's pixels and where they show: `scale` times as large, with its top-left corner
// at (screenX, screenY) in screen pixels.
struct Layer {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0; // the window's own pixels
    int screenX = 0, screenY = 0;
    int scale = 1;
};

// A buffer that shows the part of the screen starting at (originX, originY).
struct Target {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    int originX = 0, originY = 0;
};

// Paints `area` (target pixels) of the target: black where no layer is, else what the
// topmost layer there shows. `layers` go bottom to top.
void Compose(const std::vector<Layer>& layers, const PixelRect& area, const Target& target);

// The rectangle common to two, empty (zero width or height) when they do not meet.
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

} // namespace backend::compose
