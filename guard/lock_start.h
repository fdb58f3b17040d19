// What `zandrin` does first, before the platform starts: a saver with password protection
// on becomes its own guard (zandrin-guard, or zandrin-wlguard on Wayland), which then
// starts the saver proper.
#pragma once

#include "kernel/startup.h"

#include <string>

namespace guard {

// The file of the running program (empty when it cannot be told).
std::string RunningProgram();
// The program of that name that goes with the running one: beside it (a build folder, a
// copied set), else where the installation put it; empty when there is none.
std::string HelperProgram(const char* name);

// The role of this run for the instance lock. Returns for a setup dialog, an unprotected
// saver (which needs no guard) and a saver that a guard started. A protected saver does not
// return: it executes the guard, or ends (refused while another saver runs, with 0 as
// before; refused without a guard program, or in a Wayland session that it could reach
// only through X11, with 1). In a Wayland session a protected saver runs on the native
// Wayland backend alone, under the Wayland guard zandrin-wlguard (which refuses with 1
// where the compositor cannot lock).
// `saverProgram` is the program the guard starts as the saver (empty: none is installed).
kernel::InstanceRole StartLock(int argc, char** argv, const std::string& saverProgram);

} // namespace guard
