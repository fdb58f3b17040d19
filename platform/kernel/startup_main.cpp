// The program's entry: install the machine backend, then start the module.
#include "backend/backend.h"
#include "kernel/startup.h"

int main(int argc, char** argv) {
    backend::DisplayTarget target;
    target.saverRun = backend::IsSaverRun(argc, argv);
    backend::install(backend::createFromEnvironment(target));
    return kernel::StartModule(argc, argv);
}
