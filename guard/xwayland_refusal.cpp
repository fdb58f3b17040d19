/*
 * Judges the session from the environment alone, opening no display connection.
 */
#include "guard/xwayland_refusal.h"

#include <cstdlib>
#include <cstring>

namespace guard {

bool WaylandSessionSeenThroughX() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // An empty WAYLAND_DISPLAY counts as unset; the null checks guard unset variables.
    return (wayland && *wayland) || (session && std::strcmp(session, "wayland") == 0);
}

} // namespace guard
