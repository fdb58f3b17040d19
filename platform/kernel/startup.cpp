#include "kernel/startup.h"

#include "backend/backend.h"
#include "kernel/display_identity.h"
#include "kernel/instance_lock.h"
#include "kernel/prev_instance.h"
#include "kernel/resources/module_resources.h"

#include <errno.h>
#include <sys/prctl.h>
#include <vector>

namespace kernel {
namespace {

std::string RunningModuleName() {
    std::string name = ModuleName();
    // A program built without a module definition is known by its file name.
    return name.empty() ? std::string(program_invocation_short_name) : name;
}

} // namespace

int StartModule(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return RunModule(commandLine);
}

int RunModule(const std::string& commandLine) {
    // The module holds passwords in memory (typed into the prompt, or read from the settings
    // file): no core dump of it is written, and other processes of the user cannot attach
    // to it or read its memory.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    std::string module = RunningModuleName();
    // Without a display the module ends at its first wait having shown nothing, so it
    // only looks for another instance (to say that one runs) and makes no lock file for
    // a display that is not there.
    const bool displayMissing = backend::installed() && backend::current().displayMissing();
    InstanceLock lock(module, CurrentDesktopName(), displayMissing);
    SetPrevInstance(lock.OtherInstanceRunning(), lock.Refused(), module, lock.Description());
    // Any non-zero value says that another instance runs; its handle is the same
    // as this one's, since every process of the module has the same instance handle.
    HINSTANCE previous = lock.OtherInstanceRunning() ? ModuleInstance() : 0;
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    return WinMain(ModuleInstance(), previous, buffer.data(), SW_SHOWNORMAL);
}

int RunHostedModule() {
    char commandLine[1] = {'\0'};
    return WinMain(ModuleInstance(), 0, commandLine, SW_SHOWNORMAL);
}

} // namespace kernel
