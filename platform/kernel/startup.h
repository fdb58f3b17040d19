// The process start-up: from main to WinMain.
#pragma once

#include "win16.h"

#include <string>

namespace kernel {

// What the instance lock of a run tells WinMain through hPrevInstance.
enum class InstanceRole {
    Any,          // another instance of any kind (a setup dialog, a saver) counts
    Saver,        // the same, and this run also holds the savers' own lock
    GuardedSaver, // a saver started by its guard, which holds both locks for it: none counts
};

// Joins the program's arguments (argv[1] on) with single blanks, unchanged
// otherwise (empty when there are none), and runs the module with that text.
int StartModule(int argc, char** argv, InstanceRole role = InstanceRole::Any);

// Runs the module: takes the instance lock for this module on this desktop (as `role`
// says), calls WinMain with the module's instance handle, a non-zero hPrevInstance
// when another instance holds the lock, a modifiable copy of the command line
// and SW_SHOWNORMAL, and returns WinMain's result. The lock is held until
// WinMain returns. The process is made not dumpable first, since the module may hold a
// password in memory. With no display (the backend that stands in for a missing one) the
// lock is only looked at: the module shows nothing, and leaves no lock file behind.
int RunModule(const std::string& commandLine, InstanceRole role = InstanceRole::Any);

// The name the running module is known by (its module definition's, else its file's).
std::string RunningModuleName();

// For a protected saver about to become its own guard: takes the savers' lock, which
// another saver on this desktop holds but a setup dialog does not, and the lock that
// every instance holds, and keeps both for the program executed next. False, with a
// line on stderr ending in `consequence`, when another saver runs (or no lock can be
// taken at all).
bool ClaimSaverInstance(const char* consequence);

// When this process is a saver started by a guard (the guard names the two descriptors
// it inherited in $ZANDORINE_GUARD_LINK): reads the settings that the lock decided at
// its start and pins them (see kernel/lock_snapshot.h), takes over the link to the
// guard and removes the variable. False for any other process. A saver whose snapshot
// cannot be read ends at once with 1: it must not run on settings the lock did not decide.
bool AdoptGuard();

// Runs the module for a screen-saver host: calls WinMain with the module's instance
// handle, no previous instance, an empty command line and SW_SHOWNORMAL, and returns
// WinMain's result. It takes no instance lock: the host decides what runs, and a drawing
// for it keeps neither the saver nor its setup from starting.
int RunHostedModule();

// The instance handle of the running module (the same value in every process).
HINSTANCE ModuleInstance();

} // namespace kernel
