// The program's entry: answer --help and --version, else install the machine backend and
// start the module.
#include "backend/backend.h"
#include "kernel/program_information.h"
#include "kernel/startup.h"

#include <errno.h>

#include <cstdio>

int main(int argc, char** argv) {
    // Answered before any display is opened, so that they work anywhere.
    if (auto text = kernel::ProgramInformation(std::vector<std::string>(argv + 1, argv + argc),
                                               program_invocation_short_name)) {
        std::fputs(text->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    backend::DisplayTarget target;
    target.saverRun = backend::IsSaverRun(argc, argv);
    backend::install(backend::createFromEnvironment(target));
    return kernel::StartModule(argc, argv);
}
