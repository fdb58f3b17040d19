// zandrin-saver, the module's program, which `zandrin` hands its runs to (after answering
// --help and --version itself): a saver that its guard started takes the lock's settings;
// a protected saver started on its own becomes its guard first, as `zandrin` would have
// made it; then the machine backend is installed and the module runs.
#include "backend/backend.h"
#include "guard/lock_start.h"
#include "kernel/startup.h"

#include <sys/prctl.h>

int main(int argc, char** argv) {
    // Before anything of the lock is read (its settings, its link to the guard): no other
    // process of the user may attach to this one or take its descriptors from then on.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const kernel::InstanceRole role = guard::StartLock(argc, argv, guard::RunningProgram());
    backend::DisplayTarget target;
    target.saverRun = backend::IsSaverRun(argc, argv);
    backend::install(backend::createFromEnvironment(target));
    return kernel::StartModule(argc, argv, role);
}
