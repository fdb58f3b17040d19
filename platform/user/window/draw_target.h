// Where a window's device context draws: the surface of its top-level window, the
// device position of its origin, and the clip that keeps drawing inside it.
#pragma once

#include "gdi/geometry.h"
#include "win16.h"

namespace gdi {
class Surface;
}

namespace user {

struct DrawTarget {
    gdi::Surface* surface = nullptr; // null: nothing is drawn (no native window yet)
    int originX = 0, originY = 0;    // device position of the window's (client) corner
    gdi::Rect clip;                  // device pixels; empty while the window is hidden
};

// The target of a DC of `hwnd`: its client area, or with `wholeWindow` the whole window
// frame included. A child's clip is its own area within its parents' client areas.
// False when `hwnd` is not a window.
bool GetDrawTarget(HWND hwnd, bool wholeWindow, DrawTarget& out);

// The same, worked out from the windows as they are now, past the window's cached layout
// (which GetDrawTarget keeps); for tests that compare the two.
bool GetDrawTargetAnew(HWND hwnd, bool wholeWindow, DrawTarget& out);

// A DC on that target, its drawing also kept within `within` (client coordinates) when
// given; the screen DC, which draws nothing, for hwnd 0. 0 when `hwnd` is not a window.
HDC WindowDC(HWND hwnd, bool wholeWindow, const gdi::Rect* within);

} // namespace user
