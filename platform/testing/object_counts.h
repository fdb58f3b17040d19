// How many platform objects are alive, for leak checks in tests.
#pragma once

#include <cstddef>

namespace platform_testing {

struct ObjectCounts {
    size_t pens = 0, brushes = 0, fonts = 0, palettes = 0, icons = 0; // stock objects not counted
    size_t dcs = 0;     // device contexts not yet released
    size_t windows = 0; // windows not yet destroyed
};

ObjectCounts LiveObjectCounts();

} // namespace platform_testing
