// Reading an icon file (.ico): the image the module stores for an ICON resource.
#pragma once

#include "diagnostics.h"
#include "kernel/resources/resource_types.h"

#include <cstdint>
#include <vector>

namespace rc {

// Decodes the icon file's 32 x 32 image (or its first image when it has no
// 32 x 32 one). Palette images of 1, 4 and 8 bits and 24- and 32-bit images are
// read; throws CompileError (at `where`) for anything else or a damaged file.
kernel::IconImage ReadIconFile(const std::vector<uint8_t>& bytes, const Location& where);

} // namespace rc
