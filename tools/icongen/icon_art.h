// The module's icon: a cyan four-sided outline that crosses itself, on black,
// 32 x 32 pixels in the 16 standard colours, as an icon file (.ico).
#pragma once

#include <cstdint>
#include <vector>

namespace icongen {

constexpr int IconSize = 32;

// Palette indices of the 16 standard colours, row by row from the top.
std::vector<uint8_t> IconPixels();

// The icon file: one 32 x 32 image, 4 bits per pixel, every pixel opaque.
std::vector<uint8_t> IconFile();

} // namespace icongen
