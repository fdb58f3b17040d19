#include "kernel/handle_table.h"
#include "kernel/startup.h"

namespace kernel {

// The first of the instance range; easy to spot in a trace.
HINSTANCE ModuleInstance() {
    return RangeOf(HandleKind::Instance).first;
}

} // namespace kernel
