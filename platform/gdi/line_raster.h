// Thin solid lines: which pixels a line from one point to another covers, and the part
// of them inside a clip rectangle.
//
// A line covers the pixels from its start point up to, but not including, its end
// point, one per step along the major axis. On the minor axis the pixel at step i of a
// line with major length d and minor length m is offset by floor((2 m i + d) / (2 d)):
// the nearest pixel to the ideal line, halves rounded away from the start. These are
// the pixels an X server draws for a thin line with CapNotLast (checked against Xvfb
// with line_raster_x11_check_main.cpp), so a line that the server draws on the screen
// and the same line in our framebuffer match pixel for pixel.
//
// Clipping computes the first visible step exactly, so a clipped line covers the same
// pixels inside the clip as the unclipped one would, however far its end points lie.
#pragma once

#include "gdi/geometry.h"

#include <cstdint>

namespace gdi {

struct LineSpan {
    int x = 0, y = 0;         // first visible pixel
    int count = 0;            // pixels to plot; 0 when nothing is visible
    bool xMajor = true;       // steps along x (else along y)
    int stepX = 0, stepY = 0; // -1 or 1 (0 on the minor axis of a straight line)
    // Error state for the minor axis: after each major step, `error += increment`; when
    // error reaches `limit` the minor coordinate steps and error drops by limit.
    int64_t error = 0, increment = 0, limit = 1;
};

LineSpan ClipLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Rect& clip);

// Calls plot(x, y) for each visible pixel, in order from the start.
template <class Plot> void WalkLine(LineSpan s, Plot&& plot) {
    int x = s.x, y = s.y;
    if (s.xMajor) {
        for (int k = 0; k < s.count; ++k) {
            plot(x, y);
            x += s.stepX;
            s.error += s.increment;
            if (s.error >= s.limit) {
                s.error -= s.limit;
                y += s.stepY;
            }
        }
    } else {
        for (int k = 0; k < s.count; ++k) {
            plot(x, y);
            y += s.stepY;
            s.error += s.increment;
            if (s.error >= s.limit) {
                s.error -= s.limit;
                x += s.stepX;
            }
        }
    }
}

} // namespace gdi
