// `zandrin`, the program that lockers, the desktop and users start. It stays small (the C
// library, the settings reader and the module's strings) so that a protected saver has
// the screen covered and grabbed a few milliseconds after its exec: it answers --help and
// --version, makes a protected saver its guard, and hands every other run to the module's
// program, zandrin-saver, with the same arguments and the same process.
#include "guard/lock_start.h"
#include "kernel/program_information.h"

#include <errno.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    // Answered before any display is opened, so that they work anywhere.
    if (auto text = kernel::ProgramInformation(std::vector<std::string>(argv + 1, argv + argc),
                                               program_invocation_short_name)) {
        std::fputs(text->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const std::string saver = guard::HelperProgram("zandrin-saver");
    if (saver.empty()) {
        std::fprintf(stderr, "%s: the program zandrin-saver is not installed beside it\n",
                     program_invocation_short_name);
        return 1;
    }
    guard::StartLock(argc, argv, saver);
    // The module's program decides the run's instance role again from the same words.
    execv(saver.c_str(), argv);
    std::fprintf(stderr, "%s: cannot start %s: %s\n", program_invocation_short_name, saver.c_str(),
                 std::strerror(errno));
    return 1;
}
