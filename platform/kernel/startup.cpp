#include "kernel/startup.h"

#include "backend/backend.h"
#include "kernel/display_identity.h"
#include "kernel/instance_lock.h"
#include "kernel/prev_instance.h"
#include "kernel/resources/module_resources.h"

#include <errno.h>
#include <sys/prctl.h>
#include <optional>
#include <vector>

namespace kernel {

int StartModule(int argc, char** argv, InstanceRole role) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return RunModule(commandLine, role);
}

int RunModule(const std::string& commandLine, InstanceRole role) {
    // The module holds passwords in memory (typed into the prompt, or read from the settings
    // file): no core dump of it is written, and other processes of the user cannot attach
    // to it or read its memory.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    std::string module = RunningModuleName();
    // Without a display the module ends at its first wait having shown nothing, so it
    // only looks for another instance (to say that one runs) and makes no lock file for
    // a display that is not there.
    const bool displayMissing = backend::installed() && backend::current().displayMissing();
    std::optional<InstanceLock> lock;
    std::optional<InstanceLock> saverLock;
    bool other = false;
    if (role != InstanceRole::GuardedSaver) {
        lock.emplace(module, CurrentDesktopName(), std::string(), displayMissing);
        SetPrevInstance(lock->OtherInstanceRunning(), lock->Refused(), module, lock->Description());
        other = lock->OtherInstanceRunning();
    }
    if (role == InstanceRole::Saver) {
        saverLock.emplace(module, CurrentDesktopName(), kSaverLockKind, displayMissing);
        if (!other && saverLock->OtherInstanceRunning())
            SetPrevInstance(true, saverLock->Refused(), module, saverLock->Description());
        other = other || saverLock->OtherInstanceRunning();
    }
    // Any non-zero value says that another instance runs; its handle is the same
    // as this one's, since every process of the module has the same instance handle.
    HINSTANCE previous = other ? ModuleInstance() : 0;
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    return WinMain(ModuleInstance(), previous, buffer.data(), SW_SHOWNORMAL);
}

int RunHostedModule() {
    char commandLine[1] = {'\0'};
    return WinMain(ModuleInstance(), 0, commandLine, SW_SHOWNORMAL);
}

} // namespace kernel
