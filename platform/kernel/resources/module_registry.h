// The registered module image and export table, inside the kernel.
#pragma once

#include "win16.h"
#include "kernel/resources/module_image.h"
#include "kernel/resources/module_resources.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kernel::resources {

// A resource type or name as a caller passes it: MAKEINTRESOURCE(n), "#n", or a text.
image::ResourceId IdFromArgument(LPCSTR argument);
bool IdsMatch(const image::ResourceId& wanted, const image::ResourceId& stored);

// The index of the resource in the registered image, or nothing. Only the
// module's own instance has resources.
std::optional<size_t> Find(HINSTANCE instance, const image::ResourceId& type,
                           const image::ResourceId& name);
const image::ResourceEntry& Entry(size_t index);
size_t EntryCount();
// The resource's bytes inside the registered image.
std::span<const uint8_t> Data(size_t index);

} // namespace kernel::resources
