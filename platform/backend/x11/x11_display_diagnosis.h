// Why an X display could not be opened, in words for the user: Xlib says only that it
// failed, and a user who sees "cannot open the display" still has to find out which one,
// and whether no server runs there or the server turned the program away.
#pragma once

#include <functional>
#include <string>

namespace backend::sdl {

// How many screens the X server of a display name without its screen part (":N") has;
// -1 when it does not let this program connect.
using ScreenCounter = std::function<int(const std::string& server)>;

// The reason, for the display named `display` (the text of $DISPLAY), after opening it
// failed: the name is no display name, no server listens on its socket, the server has
// no such screen, or it refused the connection. A display on this machine is looked for
// at `socketFolder`/X<number> (the X server's socket, in the file system and under the
// same name in the abstract namespace); a display on another host is not probed.
std::string WhyDisplayCannotOpen(const std::string& display,
                                 const std::string& socketFolder = "/tmp/.X11-unix",
                                 const ScreenCounter& screens = {});

} // namespace backend::sdl
