// Which desktop a process shows on, as one name for every spelling of it.
#pragma once

#include <string>

namespace kernel {

// The X display that `display` (the text of $DISPLAY) names, as "HOST:NUMBER":
// the display's number without its screen (":83", ":83.0" and ":83.1" are one
// desktop), and the host "local" for every way to reach this machine's own server
// (no host, "unix", "localhost", a loopback address, `localHost` itself or its
// first label, a socket path), else the host in lower case. A text that is no
// display name is kept as it is.
std::string DisplayIdentity(const std::string& display, const std::string& localHost);

// The desktop this process shows on, for the lock: "headless" for the headless
// backend, else the identity of $DISPLAY, else "wayland:" and $WAYLAND_DISPLAY, else
// "default".
std::string CurrentDesktopName();

} // namespace kernel
