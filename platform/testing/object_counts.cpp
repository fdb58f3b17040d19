/*
 * Gathers live counts from two modules into one snapshot: the drawing objects from a single gdi
 * call, the windows from the window manager.
 */
#include "testing/object_counts.h"

#include "gdi/object_counts.h"
#include "user/window_manager.h"

namespace platform_testing {

ObjectCounts LiveObjectCounts() {
    gdi::ObjectCounts drawing = gdi::LiveObjectCounts();
    ObjectCounts c;
    c.pens = drawing.pens;
    c.brushes = drawing.brushes;
    c.fonts = drawing.fonts;
    c.palettes = drawing.palettes;
    c.icons = drawing.icons;
    c.dcs = drawing.dcs;
    c.windows = user::LiveWindows();
    return c;
}

} // namespace platform_testing
