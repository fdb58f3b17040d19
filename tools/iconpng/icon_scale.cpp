#include "icon_scale.h"

#include <algorithm>

namespace iconpng {
namespace {

// How much of the source pixels [i, i + 1) lies in the output pixel o's span, in units of
// one output-pixel span times source-size, so that integer arithmetic stays exact: output
// pixel o covers source positions [o * from, (o + 1) * from) in units of 1 / to.
int64_t Overlap(int i, int o, int from, int to) {
    const int64_t start = std::max<int64_t>(int64_t(i) * to, int64_t(o) * from);
    const int64_t end = std::min<int64_t>(int64_t(i + 1) * to, int64_t(o + 1) * from);
    return std::max<int64_t>(0, end - start);
}

} // namespace

RgbaImage ScaleIcon(int width, int height, const std::vector<uint32_t>& pixels,
                    const std::vector<bool>& opaque, int size) {
    RgbaImage out;
    out.width = out.height = size;
    out.rgba.resize(size_t(size) * size * 4);
    const int64_t area = int64_t(width) * height; // the weights of one output pixel add up to this
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            int64_t red = 0, green = 0, blue = 0, alpha = 0;
            const int y0 = int(int64_t(oy) * height / size);
            const int x0 = int(int64_t(ox) * width / size);
            for (int y = y0; y < height; ++y) {
                const int64_t wy = Overlap(y, oy, height, size);
                if (wy == 0) break;
                for (int x = x0; x < width; ++x) {
                    const int64_t wx = Overlap(x, ox, width, size);
                    if (wx == 0) break;
                    const size_t at = size_t(y) * width + x;
                    if (!opaque[at]) continue;
                    const int64_t w = wx * wy;
                    red += w * ((pixels[at] >> 16) & 0xFF);
                    green += w * ((pixels[at] >> 8) & 0xFF);
                    blue += w * (pixels[at] & 0xFF);
                    alpha += w;
                }
            }
            uint8_t* p = &out.rgba[(size_t(oy) * size + ox) * 4];
            if (alpha > 0) {
                // The colour of the opaque part, rounded; the alpha its share of the pixel.
                p[0] = uint8_t((red + alpha / 2) / alpha);
                p[1] = uint8_t((green + alpha / 2) / alpha);
                p[2] = uint8_t((blue + alpha / 2) / alpha);
            }
            p[3] = uint8_t((alpha * 255 + area / 2) / area);
        }
    }
    return out;
}

} // namespace iconpng
