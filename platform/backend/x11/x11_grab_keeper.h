// Keeps the saver's keyboard and pointer grabs from being let go by SDL.
//
// SDL releases both grabs of its X connection whenever the keyboard focus moves between
// its windows (from the saver window to its password prompt and back, say), or when a
// focused window is destroyed. A screen holder cannot allow that: between SDL's release
// and a new grab another client could take the keyboard. So while a display is kept,
// the release calls SDL makes on it do nothing; the keeper's own release goes through.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// From now on the grabs of this connection stay until ReleaseKeptGrabs.
void KeepGrabs(Display* display);
// Lets go of both grabs of the connection and stops keeping them.
void ReleaseKeptGrabs(Display* display);
bool GrabsKept(Display* display);

// Xlib's own release calls, whatever is kept.
int LibraryUngrabKeyboard(Display* display, Time time);
int LibraryUngrabPointer(Display* display, Time time);

} // namespace backend::sdl
