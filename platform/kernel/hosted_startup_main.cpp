// The entry of a program that draws for a screen-saver host: read which window to draw
// into, install the machine backend with that window as the screen, then start the module.
#include "backend/backend.h"
#include "kernel/hosted_arguments.h"
#include "kernel/startup.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const std::string program = program_invocation_short_name;
    kernel::HostedArgumentsError error;
    const auto arguments = kernel::ParseHostedArguments(
        std::vector<std::string>(argv + 1, argv + argc), std::getenv("XSCREENSAVER_WINDOW"), error);
    if (!arguments) {
        std::fprintf(stderr, "%s: %s; %s\n", program.c_str(), error.message.c_str(),
                     kernel::HostedUsage(program).c_str());
        return 2;
    }
    if (arguments->help) {
        std::fputs(kernel::HostedHelp(program).c_str(), stdout);
        return 0;
    }
    auto machine = backend::createFromEnvironment(arguments->target);
    if (!machine) return 1; // the backend said why
    backend::install(std::move(machine));
    return kernel::RunHostedModule();
}
