// The module's icon at the sizes a desktop's icon theme asks for: each pixel of the
// result is the average of the part of the icon it covers, so an upscale by a whole
// factor keeps the pixels sharp and a downscale keeps every line, only dimmer.
#pragma once

#include <cstdint>
#include <vector>

namespace iconpng {

// Red, green, blue, alpha, 8 bits each, row by row from the top.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// `pixels` are 0xRRGGBB, `opaque` says which of them show (the rest are transparent);
// the result is size x size. Transparent pixels count as such in the average, and give
// no colour to it.
RgbaImage ScaleIcon(int width, int height, const std::vector<uint32_t>& pixels,
                    const std::vector<bool>& opaque, int size);

} // namespace iconpng
