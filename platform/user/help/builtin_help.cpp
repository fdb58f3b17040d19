// The platform's own help files, built into the program so that they are always there.
#include "user/help/help_locate.h"

#include "kernel/ansi_case.h"

namespace user::help {

namespace {

// The desktop's help on screen savers; topic 9000 is the one on passwords.
const char kControlHelp[] = R"(; The platform's help on the desktop settings that programs ask for.
#TITLE Desktop Help
#CONTENTS 1
#TOPIC 1 Desktop Help
This help explains the desktop settings that programs can ask about.

-> 9000 Screen-saver passwords

#TOPIC 9000 Screen-saver passwords
A screen saver can guard your screen with a password. While the saver runs, it
ends only when the password is typed; anything else brings up the password
prompt, and the saver keeps running until the right password is given.

Setting a password

When no password is set yet, type the new password in New Password and again in
Retype New Password, then choose OK. The two must be the same; letter case does
not matter. OK stays unavailable until New Password holds text.

Changing a password

Type the current password in Old Password. New Password and Retype New Password
become available; type the new password in both and choose OK.

Removing a password

Type the current password in Old Password, leave New Password and Retype New
Password empty, and choose OK. The saver then has no password to ask for.

Turning protection on and off

The password only guards the screen while Password Protected is checked in the
screen saver's setup dialog. Setting or changing the password does not change
that box.

A password can be up to 20 characters long. Cancel leaves the password as it was.
)";

} // namespace

// Looks a help file up by name and returns its source text, still in the markup that
// `ParseHelpFile` reads; parsing is left to the caller. Each call builds a new string, so the
// caller may keep or change the result.
std::optional<std::string> BuiltInHelpFile(const std::string& name) {
    // The whole name is compared without regard to letter case: "CONTROL.HLP" matches, but a name
    // with a directory in front of it does not, so a path has to be cut off beforehand.
    if (kernel::ansi::EqualNoCase(name, "control.hlp")) return std::string(kControlHelp);
    // No value means that no built-in file has this name, which stays distinct from a file whose
    // text is empty.
    return std::nullopt;
}

} // namespace user::help
