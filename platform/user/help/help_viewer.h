// The help viewer's state as tests see it.
#pragma once

#include "win16.h"

namespace user::help {

// The number of the topic a viewer window shows, -1 for a window that is no viewer.
int ShownTopic(HWND viewer);

// Where the line of the shown topic at `index` (0 is the title) lies in the viewer's
// client area, scrolled as it is now; an empty rectangle when it is not in view.
RECT ShownLineRect(HWND viewer, int index);

} // namespace user::help
