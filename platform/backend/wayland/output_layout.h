// Where each monitor (Wayland output) lies on the program's screen. The program sees one
// screen of pixels, as on X11; each output shows its part of it, one buffer pixel per
// screen pixel, whatever the output's scale.
#pragma once

#include "backend/backend.h"

#include <vector>

namespace backend::wayland {

struct OutputGeometry {
    int x = 0, y = 0;          // the compositor's layout position (logical units)
    int width = 0, height = 0; // its size in buffer pixels
    int scale = 1;
};

struct ScreenLayout {
    std::vector<PixelRect> places; // one per output, in the order given
    int width = 0, height = 0;     // the screen: the bounding box of every place
};

// With one scale on every output the compositor's layout is kept, in pixels (position ×
// scale), moved so that the top-left output starts at 0. Outputs of different scales
// would overlap or part that way, so they stand in a row instead, left to right in the
// compositor's order of x positions.
ScreenLayout LayOutOutputs(const std::vector<OutputGeometry>& outputs);

// The top-left corner on the screen of a window that the platform puts at `logical`
// (screen pixels) and that is drawn `scale` times as large: its middle stays where the
// platform put it (a dialog centred on an output stays centred there), and it is then moved
// into the output that holds that middle (else the first one) as far as it fits.
void PlaceDoubled(const PixelRect& logical, int scale, const std::vector<PixelRect>& outputs,
                  int& screenX, int& screenY);

} // namespace backend::wayland
