// Icon objects: GDI keeps their images and draws them with their masks; which image an
// icon name stands for is the window manager's choice (LoadIcon).
#pragma once

#include "kernel/resources/resource_types.h"
#include "win16.h"

namespace gdi {

// A new icon object holding `image`; 0 when the image is empty or no object can be made.
HICON CreateIconObject(kernel::IconImage image);

// Whether `icon` is a live icon object.
bool IsIconObject(HICON icon);

// The image of a live icon object, null for anything else.
const kernel::IconImage* IconObjectImage(HICON icon);

} // namespace gdi
