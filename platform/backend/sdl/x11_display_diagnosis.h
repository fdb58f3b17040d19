// Why an X display could not be opened, in words for the user: Xlib says only that it
// failed, and a user who sees "cannot open the display" still has to find out which one,
// and whether no server runs there or the server turned the program away.
#pragma once

#include <string>

namespace backend::sdl {

// The reason, for the display named `display` (the text of $DISPLAY), after opening it
// failed: the name is no display name, no server listens on its socket, or a server
// listens and refused the connection. A display on this machine is looked for at
// `socketFolder`/X<number> (the X server's socket, in the file system and under the same
// name in the abstract namespace); a display on another host is not probed.
std::string WhyDisplayCannotOpen(const std::string& display,
                                 const std::string& socketFolder = "/tmp/.X11-unix");

} // namespace backend::sdl
