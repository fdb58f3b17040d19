// The module's name for its instance locks, and the claim of a protected saver's locks,
// which the program makes before the platform runs (so they are not in the start-up).
#include "kernel/startup.h"

#include "kernel/display_identity.h"
#include "kernel/instance_lock.h"
#include "kernel/prev_instance.h"
#include "kernel/resources/module_resources.h"

#include <errno.h>

namespace kernel {

std::string RunningModuleName() {
    std::string name = ModuleName();
    // A program built without a module definition is known by its file name.
    return name.empty() ? std::string(program_invocation_short_name) : name;
}

bool ClaimSaverInstance(const char* consequence) {
    const std::string module = RunningModuleName();
    const std::string desktop = CurrentDesktopName();
    static InstanceLock* savers = new InstanceLock(module, desktop, kSaverLockKind);
    SetPrevInstance(savers->OtherInstanceRunning(), savers->Refused(), module,
                    savers->Description());
    if (savers->OtherInstanceRunning() && savers->Refused()) {
        // No lock can be taken anywhere (a full runtime folder, say), so nobody can tell
        // whether another saver runs: a protected one locks all the same, since refusing
        // would leave the screen open for whoever asked for the lock.
        ReportPrevInstance("the screen is locked all the same");
        return true;
    }
    if (savers->OtherInstanceRunning()) {
        ReportPrevInstance(consequence);
        return false;
    }
    // Held, not tested: a setup dialog that runs does not keep the screen from locking,
    // and an unprotected saver started later sees this one.
    static InstanceLock* every = new InstanceLock(module, desktop);
    savers->KeepAcrossExec();
    every->KeepAcrossExec();
    return true;
}

} // namespace kernel
