#include "kernel/startup.h"

namespace kernel {

// Any non-zero 16-bit value serves; this one is easy to spot in a trace.
HINSTANCE ModuleInstance() {
    return 0x1000;
}

} // namespace kernel
