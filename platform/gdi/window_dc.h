// Device contexts made for the window manager: it knows where a window lies on its
// surface, GDI keeps the drawing state.
#pragma once

#include "gdi/geometry.h"
#include "win16.h"

namespace gdi {

class Surface;

// A new DC with the stock pen, brush, font and palette that draws into `surface` (null: a
// DC that measures but draws nothing) with its origin at (originX, originY) in device
// pixels and every drawing kept within `clip`. 0 when no more DCs can be made.
HDC CreateDeviceContext(HWND hwnd, Surface* surface, int originX, int originY, const Rect& clip);

// Gives back what a DC holds and ends it: 1, or 0 when `dc` is no DC.
int DeleteDeviceContext(HDC dc);

// Forgets a surface that goes away: DCs still out on it draw nothing from now on.
void DetachSurface(Surface* surface);

} // namespace gdi
