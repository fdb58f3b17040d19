// How many GDI objects are alive, for leak checks.
#pragma once

#include <cstddef>

namespace gdi {

struct ObjectCounts {
    size_t pens = 0, brushes = 0, fonts = 0, palettes = 0, icons = 0; // stock objects not counted
    size_t dcs = 0; // device contexts not yet released
};

ObjectCounts LiveObjectCounts();

} // namespace gdi
