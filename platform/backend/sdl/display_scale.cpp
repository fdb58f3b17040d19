/*
 * Picks a drawing scale of 1 or 2 from a setting and the screen's dpi, and converts rectangles and
 * coordinates between screen pixels and scaled units. The conversions to scaled units share one
 * floor division.
 */
#include "backend/sdl/display_scale.h"

#include <cstdlib>
#include <cstring>

namespace backend::sdl {

int XftDpiOf(const std::string& resources) {
    size_t start = 0;
    while (start < resources.size()) {
        size_t end = resources.find('\n', start);
        if (end == std::string::npos) end = resources.size();
        const std::string line = resources.substr(start, end - start);
        // Without a final newline, this steps past the end and stops the loop.
        start = end + 1;
        static const char name[] = "Xft.dpi:";
        if (line.compare(0, sizeof name - 1, name) != 0) continue;
        const char* value = line.c_str() + sizeof name - 1;
        char* rest = nullptr;
        const double dpi = std::strtod(value, &rest);
        // The first matching line decides: an unusable value gives 0 and later lines are not
        // tried.
        if (rest == value || dpi <= 0 || dpi > 10000) return 0;
        return static_cast<int>(dpi + 0.5);
    }
    return 0;
}

int ChooseScale(const char* scaleSetting, int dpi) {
    if (scaleSetting && std::strcmp(scaleSetting, "2") == 0) return 2;
    if (scaleSetting && std::strcmp(scaleSetting, "1") == 0) return 1;
    return dpi >= 144 ? 2 : 1;
}

namespace {

// Rounds down for negative a too, given positive b: -3 by 2 gives -2, where plain division gives
// -1.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

PixelRect ToPlatform(const PixelRect& onScreen, int scale) {
    const int left = FloorDiv(onScreen.x, scale), top = FloorDiv(onScreen.y, scale);
    // Rounding edges instead of widths keeps neighbours touching: at scale 2, a shared edge at
    // 1365 becomes 682 for both.
    const int right = FloorDiv(onScreen.x + onScreen.width, scale);
    const int bottom = FloorDiv(onScreen.y + onScreen.height, scale);
    return {left, top, right - left, bottom - top};
}

int ToLogical(int screen, int screenOrigin, int logicalOrigin, int scale) {
    return logicalOrigin + FloorDiv(screen - screenOrigin, scale);
}

int ToScreen(int logical, int logicalOrigin, int screenOrigin, int scale) {
    return screenOrigin + (logical - logicalOrigin) * scale;
}

} // namespace backend::sdl
