// The program's entry: a protected saver becomes its guard first; otherwise install the
// machine backend, then start the module.
#include "backend/backend.h"
#include "guard/lock_start.h"
#include "kernel/startup.h"

int main(int argc, char** argv) {
    const kernel::InstanceRole role = guard::StartLock(argc, argv);
    backend::DisplayTarget target;
    target.saverRun = backend::IsSaverRun(argc, argv);
    backend::install(backend::createFromEnvironment(target));
    return kernel::StartModule(argc, argv, role);
}
