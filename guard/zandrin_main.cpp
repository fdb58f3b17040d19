// The program's entry: a protected saver becomes its guard first; otherwise install the
// machine backend, then start the module.
#include "backend/backend.h"
#include "guard/lock_start.h"
#include "kernel/startup.h"

int main(int argc, char** argv) {
    const kernel::InstanceRole role = guard::StartLock(argc, argv);
    backend::install(backend::createFromEnvironment());
    return kernel::StartModule(argc, argv, role);
}
