// Where settings files live: the platform's settings directory (the Windows
// directory of Windows 3.1), and how a program's file name finds its file there.
#pragma once

#include <optional>
#include <string>

namespace kernel {

// $ZANDORINE_WINDIR when set, else $XDG_CONFIG_HOME/zandorine (an absolute
// XDG_CONFIG_HOME only), else ~/.config/zandorine. Empty when none can be found.
// The directory is not created here.
std::string SettingsDirectory();

// Creates the settings directory (and missing parents) with mode 0700.
bool EnsureSettingsDirectory();

// The path that the program's file name denotes. A plain name ("control.ini")
// is a file in the settings directory; an absolute path is taken as it is. In
// either case the last component is matched without regard to ANSI letter case
// against the entries already there, so "CONTROL.INI" finds "control.ini"; with
// no match the path ends in the name as given. Relative names with a directory
// part ("../x", "sub/x", "sub\x"), ".", ".." and the empty name denote nothing.
std::optional<std::string> ResolveSettingsFile(const char* name);

// True when the name is a plain name that lives in the settings directory.
bool IsPlainSettingsName(const char* name);

} // namespace kernel
