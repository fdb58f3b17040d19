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

// Where a program's file name points: a folder and a name in it. A plain name
// ("control.ini") is a file in the settings directory; an absolute path is taken
// as it is. Relative names with a directory part ("../x", "sub/x", "sub\\x"), ".",
// ".." and the empty name denote nothing.
struct SettingsName {
    std::string folder;
    std::string name;
};
std::optional<SettingsName> ParseSettingsName(const char* name);

// The entry of the open folder that `name` denotes without regard to ANSI letter
// case. When several spellings are there, every spelling finds the same one: the
// first in byte order (so "CONTROL.INI" before "Control.ini" before "control.ini").
// With no match, the name as given.
std::string MatchEntry(int folder, const std::string& name);

// The path that the program's file name denotes: the folder of ParseSettingsName
// and its entry of MatchEntry.
std::optional<std::string> ResolveSettingsFile(const char* name);

// True when the name is a plain name that lives in the settings directory.
bool IsPlainSettingsName(const char* name);

} // namespace kernel
