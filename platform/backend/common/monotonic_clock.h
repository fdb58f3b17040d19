// The backends' clock: milliseconds on the monotonic clock since the process first asked.
#pragma once

#include <cstdint>

namespace backend::sdl {

uint32_t MonotonicMs();

} // namespace backend::sdl
