// Where a top-level window goes on a screen of several monitors. The middle of the whole
// screen is then often the seam between two of them, so "in the middle of the screen"
// means the middle of the monitor that holds the pointer, where the user looks.
#pragma once

#include "win16.h"

namespace user {

// The monitor that holds the pointer, in screen coordinates: the smallest one under it,
// else the nearest one; the whole screen when the backend names no monitor.
RECT PointerMonitor();

// The top-left corner of a window of that size in the middle of the pointer's monitor,
// kept inside it as far as it fits.
POINT CentredOnPointerMonitor(int width, int height);

// A top-level window placed in the middle of the whole screen goes to the middle of the
// pointer's monitor instead (with one monitor, or a window as large as the screen, it
// stays where it is).
void MoveScreenCentreToMonitor(int& x, int& y, int width, int height);

} // namespace user
