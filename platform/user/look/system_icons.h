// The platform's own icons: stop (IDI_HAND), exclamation, information (IDI_ASTERISK),
// question and application, in the Windows 3.1 look.
#pragma once

#include "kernel/resources/module_resources.h"

#include <cstdint>
#include <optional>

namespace user {

// The 32 x 32 image of a system icon by its number (32512 .. 32516), nothing for others.
std::optional<kernel::IconImage> SystemIcon(uint16_t id);

} // namespace user
