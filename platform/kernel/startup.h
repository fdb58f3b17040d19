// The process start-up: from main to WinMain.
#pragma once

#include "win16.h"

#include <string>

namespace kernel {

// Joins the program's arguments (argv[1] on) with single blanks, unchanged
// otherwise (empty when there are none), and runs the module with that text.
int StartModule(int argc, char** argv);

// Runs the module: takes the instance lock for this module on this desktop,
// calls WinMain with the module's instance handle, a non-zero hPrevInstance
// when another instance holds the lock, a modifiable copy of the command line
// and SW_SHOWNORMAL, and returns WinMain's result. The lock is held until
// WinMain returns. The process is made not dumpable first, since the module may hold a
// password in memory. With no display (the backend that stands in for a missing one) the
// lock is only looked at: the module shows nothing, and leaves no lock file behind.
int RunModule(const std::string& commandLine);

// Runs the module for a screen-saver host: calls WinMain with the module's instance
// handle, no previous instance, an empty command line and SW_SHOWNORMAL, and returns
// WinMain's result. It takes no instance lock: the host decides what runs, and a drawing
// for it keeps neither the saver nor its setup from starting.
int RunHostedModule();

// The instance handle of the running module (the same value in every process).
HINSTANCE ModuleInstance();

} // namespace kernel
