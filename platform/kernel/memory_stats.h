// Counters of what a program holds from the kernel, for tests that look for leaks.
#pragma once

#include <cstddef>

namespace kernel {

struct LocalMemoryStats {
    size_t liveBytes = 0;  // bytes requested by blocks not yet freed
    size_t liveBlocks = 0; // blocks not yet freed
};

LocalMemoryStats LocalMemoryUsage();

// Procedure instances made and not yet freed.
size_t LiveProcInstances();

} // namespace kernel
