// Procedure instances. On this machine a procedure needs no thunk to find its
// data, so the instance is the procedure itself; the count of live instances
// lets tests see that every instance made is freed again.
#include "win16.h"

#include "kernel/memory_stats.h"

#include <map>

namespace {

std::map<FARPROC, size_t>& LiveInstances() {
    static std::map<FARPROC, size_t> live;
    return live;
}

size_t liveCount = 0;

} // namespace

namespace kernel {
size_t LiveProcInstances() {
    return liveCount;
}
} // namespace kernel

extern "C" {

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    if (!proc) return nullptr;
    ++LiveInstances()[proc];
    ++liveCount;
    return proc;
}

// Freeing what was never made (or is already freed) does nothing.
void FreeProcInstance(FARPROC procInstance) {
    auto found = LiveInstances().find(procInstance);
    if (found == LiveInstances().end()) return;
    if (--found->second == 0) LiveInstances().erase(found);
    --liveCount;
}

} // extern "C"
