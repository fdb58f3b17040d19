// A protected saver in a Wayland session that it reaches only through XWayland.
#pragma once

namespace guard {

// True when the session is a Wayland one ($WAYLAND_DISPLAY, or $XDG_SESSION_TYPE
// "wayland"): there X grabs do not keep the compositor's other clients from the keyboard,
// so an X11 saver cannot lock the screen and must not look as if it did: the lock there
// is the native Wayland backend's.
bool WaylandSessionSeenThroughX();

} // namespace guard
