/*
 * Parses a dots-per-inch value, picks a scale of 1 or 2 from it, and converts positions between
 * logical units and screen pixels. The functions hold no state: the caller passes the scale and
 * the list of windows already placed. PlaceScaled first finds a position, relative to a containing
 * window or to the screen, and then clamps it. ToScreen multiplies and ToLogical divides rounding
 * down, so a logical point survives the trip there and back.
 */
#include "backend/common/display_scale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace backend::sdl {

int XftDpiOf(const std::string& resources) {
    size_t start = 0;
    while (start < resources.size()) {
        size_t end = resources.find('\n', start);
        if (end == std::string::npos) end = resources.size();
        const std::string line = resources.substr(start, end - start);
        start = end + 1;
        static const char name[] = "Xft.dpi:";
        if (line.compare(0, sizeof name - 1, name) != 0) continue;
        const char* value = line.c_str() + sizeof name - 1;
        char* rest = nullptr;
        const double dpi = std::strtod(value, &rest);
        // The first matching line decides: an unusable number there gives 0, and later lines are
        // not tried.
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

int FloorDiv(int a, int b) {
    // Plain division rounds towards zero, which would put -1 / 2 at 0, inside the window; this
    // gives -1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Moves [at, at + size) into [0, limit) as far as it fits; a window larger than the screen
// keeps its top or left edge on it.
int KeepOnScreen(int at, int size, int limit) {
    return std::max(0, std::min(at, limit - size));
}

// The position that leaves the same share of the free room before the window: a centred
// window stays centred, one at an edge stays at that edge.
int SamePlace(int at, int size, int scaledSize, int limit) {
    // No free room: this also keeps the division below from a zero divisor.
    if (limit - size <= 0) return 0;
    // For 1700 of 3840 with size 440 doubled to 880: 1700 * 2960 / 3400 = 1480. The product is
    // taken in 64 bits so that it cannot overflow an int.
    return static_cast<int>(static_cast<long long>(at) * (limit - scaledSize) / (limit - size));
}

} // namespace

ScaledPlace PlaceScaled(const PixelRect& logical, int scale, int screenWidth, int screenHeight,
                        const std::vector<ScaledPlace>& others) {
    ScaledPlace place;
    place.logical = logical;
    const int width = logical.width * scale, height = logical.height * scale;
    const ScaledPlace* inside = nullptr;
    // Backwards, so that where windows overlap the topmost one wins.
    for (auto it = others.rbegin(); it != others.rend() && !inside; ++it) {
        const PixelRect& r = it->logical;
        if (logical.x >= r.x && logical.x < r.x + r.width && logical.y >= r.y &&
            logical.y < r.y + r.height)
            inside = &*it;
    }
    if (inside) {
        place.screenX = ToScreen(logical.x, inside->logical.x, inside->screenX, scale);
        place.screenY = ToScreen(logical.y, inside->logical.y, inside->screenY, scale);
    } else {
        place.screenX = SamePlace(logical.x, logical.width, width, screenWidth);
        place.screenY = SamePlace(logical.y, logical.height, height, screenHeight);
    }
    place.screenX = KeepOnScreen(place.screenX, width, screenWidth);
    place.screenY = KeepOnScreen(place.screenY, height, screenHeight);
    return place;
}

PixelRect ToPlatform(const PixelRect& onScreen, int scale) {
    const int left = FloorDiv(onScreen.x, scale), top = FloorDiv(onScreen.y, scale);
    // Rounding edges, not the width, keeps adjoining monitors adjoining: x 1921 with width 1919
    // gives 960 to 1920, width 960, where 1919 / 2 would give 959.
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
