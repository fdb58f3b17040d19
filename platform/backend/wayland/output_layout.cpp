/*
 * Works out pixel rectangles and touches no Wayland object. LayOutOutputs turns the compositor's
 * geometry into places on one screen, and PlaceDoubled uses such places to position an enlarged
 * window.
 */
#include "backend/wayland/output_layout.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace backend::wayland {

ScreenLayout LayOutOutputs(const std::vector<OutputGeometry>& outputs) {
    ScreenLayout layout;
    layout.places.resize(outputs.size());
    if (outputs.empty()) return layout;
    const bool oneScale = std::all_of(outputs.begin(), outputs.end(), [&](const OutputGeometry& o) {
        return o.scale == outputs[0].scale;
    });
    if (oneScale) {
        // A scale below 1 counts as 1. Only positions are multiplied, since sizes are in buffer
        // pixels already: at scale 2, x 640 becomes 1280.
        const int scale = std::max(1, outputs[0].scale);
        int minX = INT_MAX, minY = INT_MAX;
        for (const OutputGeometry& o : outputs) {
            minX = std::min(minX, o.x);
            minY = std::min(minY, o.y);
        }
        for (size_t i = 0; i < outputs.size(); ++i)
            layout.places[i] = {(outputs[i].x - minX) * scale, (outputs[i].y - minY) * scale,
                                outputs[i].width, outputs[i].height};
    } else {
        std::vector<size_t> order(outputs.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorts indexes, not outputs, so that places[i] still belongs to outputs[i]. An 800 wide
        // output at x 640 and a 1280 wide one at x 0 get x 1280 and 0.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return outputs[a].x != outputs[b].x ? outputs[a].x < outputs[b].x
                                                : outputs[a].y < outputs[b].y;
        });
        int x = 0;
        for (size_t i : order) {
            layout.places[i] = {x, 0, outputs[i].width, outputs[i].height};
            x += outputs[i].width;
        }
    }
    for (const PixelRect& p : layout.places) {
        layout.width = std::max(layout.width, p.x + p.width);
        layout.height = std::max(layout.height, p.y + p.height);
    }
    return layout;
}

namespace {

// One edge of a window of `size` kept inside [start, start + room) as far as it fits.
int KeepInside(int edge, int size, int start, int room) {
    // The far edge is corrected first and the start last, so a window larger than the room begins
    // at the start: edge -92, size 584, room 400 gives -184, then 0.
    if (edge + size > start + room) edge = start + room - size;
    return std::max(edge, start);
}

} // namespace

void PlaceDoubled(const PixelRect& logical, int scale, const std::vector<PixelRect>& outputs,
                  int& screenX, int& screenY) {
    const int width = logical.width * scale, height = logical.height * scale;
    const int middleX = logical.x + logical.width / 2, middleY = logical.y + logical.height / 2;
    screenX = middleX - width / 2;
    screenY = middleY - height / 2;
    if (outputs.empty()) return;
    // Right and bottom edges are exclusive, so a middle on the border of two adjoining outputs
    // belongs to the second one only.
    const PixelRect* home = &outputs[0];
    for (const PixelRect& o : outputs)
        if (middleX >= o.x && middleX < o.x + o.width && middleY >= o.y &&
            middleY < o.y + o.height) {
            home = &o;
            break;
        }
    screenX = KeepInside(screenX, width, home->x, home->width);
    screenY = KeepInside(screenY, height, home->y, home->height);
}

} // namespace backend::wayland
