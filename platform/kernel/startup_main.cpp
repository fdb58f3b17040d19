// The program's entry: install the machine backend, then start the module.
#include "backend/backend.h"
#include "kernel/startup.h"

int main(int argc, char** argv) {
    backend::install(backend::createFromEnvironment());
    return kernel::StartModule(argc, argv);
}
