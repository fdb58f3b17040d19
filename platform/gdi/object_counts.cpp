/*
 * Gathers the object table's tallies per kind and the number of device contexts into one plain
 * struct.
 */
#include "gdi/object_counts.h"

#include "gdi/dc.h"
#include "gdi/objects.h"

namespace gdi {

ObjectCounts LiveObjectCounts() {
    ObjectCounts c;
    c.pens = LiveObjects(Kind::Pen);
    c.brushes = LiveObjects(Kind::Brush);
    c.fonts = LiveObjects(Kind::Font);
    c.palettes = LiveObjects(Kind::Palette);
    c.icons = LiveObjects(Kind::Icon);
    c.dcs = LiveDCs();
    return c;
}

} // namespace gdi
