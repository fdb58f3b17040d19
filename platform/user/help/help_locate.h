// Where the help viewer finds a help file, by its name without regard to letter case:
//   1. the settings directory (the platform's Windows directory),
//   2. the directory named by $ZANDORINE_HELPDIR,
//   3. the program's own data: the directory of the executable, then "resources" and
//      "../resources" beside it (a build tree), then "../share/zandorine" and, for a
//      program in libexec/zandorine, "../../share/zandorine" (an install, wherever its
//      prefix was copied), then the data folder that the build was configured to install into,
//   4. the platform's own help files, built in ("control.hlp").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace user::help {

// The folders looked in, in the order above (without the built-in files).
std::vector<std::string> HelpFolders();

// The file's text, or nothing when no place has it.
std::optional<std::string> ReadHelpFile(const std::string& name);

// The text of one of the platform's built-in help files, or nothing.
std::optional<std::string> BuiltInHelpFile(const std::string& name);

} // namespace user::help
