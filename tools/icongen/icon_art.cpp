#include "icon_art.h"

#include "little_endian.h"

#include <cstdlib>

namespace icongen {
namespace {

// The standard 16 colours as red, green, blue (the file stores each blue first).
constexpr uint8_t Palette[16][3] = {
    {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0}, {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};
constexpr uint8_t Black = 0;
constexpr uint8_t BrightCyan = 11;

using tool_bytes::Put16;
using tool_bytes::Put32;

void Line(std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1, uint8_t colour) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        pixels[size_t(y0) * IconSize + x0] = colour;
        if (x0 == x1 && y0 == y1) return;
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

} // namespace

std::vector<uint8_t> IconPixels() {
    std::vector<uint8_t> pixels(IconSize * IconSize, Black);
    // A, B, C, D: the sides A to B and C to D cross near the middle, as the
    // saver's polygons often do.
    const int shape[4][2] = {{3, 6}, {28, 25}, {26, 4}, {5, 28}};
    for (int i = 0; i < 4; ++i)
        Line(pixels, shape[i][0], shape[i][1], shape[(i + 1) % 4][0], shape[(i + 1) % 4][1],
             BrightCyan);
    return pixels;
}

std::vector<uint8_t> IconFile() {
    const std::vector<uint8_t> pixels = IconPixels();
    const uint32_t colourRowBytes = IconSize / 2; // 4 bits per pixel, already a multiple of 4
    const uint32_t maskRowBytes = 4;              // 32 bits
    const uint32_t imageBytes = 40 + 16 * 4 + IconSize * (colourRowBytes + maskRowBytes);

    std::vector<uint8_t> out;
    // The directory: one image.
    Put16(out, 0);
    Put16(out, 1); // an icon
    Put16(out, 1);
    out.push_back(IconSize);
    out.push_back(IconSize);
    out.push_back(16); // colours
    out.push_back(0);
    Put16(out, 1); // planes
    Put16(out, 4); // bits per pixel
    Put32(out, imageBytes);
    Put32(out, 6 + 16);
    // The image header; the height counts the colour bitmap and the mask.
    Put32(out, 40);
    Put32(out, IconSize);
    Put32(out, 2 * IconSize);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0); // uncompressed
    Put32(out, IconSize * (colourRowBytes + maskRowBytes));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, 0);
    for (const auto& c : Palette) {
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
        out.push_back(0);
    }
    // Rows from the bottom up, two pixels a byte, the left one in the high half.
    for (int y = IconSize - 1; y >= 0; --y)
        for (int x = 0; x < IconSize; x += 2)
            out.push_back(uint8_t((pixels[size_t(y) * IconSize + x] << 4) |
                                  pixels[size_t(y) * IconSize + x + 1]));
    // The mask: every pixel opaque.
    for (int y = 0; y < IconSize; ++y)
        for (uint32_t b = 0; b < maskRowBytes; ++b)
            out.push_back(0);
    return out;
}

} // namespace icongen
