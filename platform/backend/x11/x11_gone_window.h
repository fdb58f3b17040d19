// Windows of ours that another client destroyed (`xdotool windowclose`, a window manager's
// kill): the program learns of it, and SDL must never wait on such a window.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// The window that an event says is destroyed, or 0.
::Window DestroyedWindow(const XEvent& event);

// SDL hides a window before destroying it and waits for the server to confirm the unmap; a
// window already destroyed never confirms, and the program would wait for ever (deaf to
// SIGTERM, whose handler only asks SDL's event loop to quit). This queues that confirmation
// for the window, so the wait ends at once; when SDL does not wait, the event is passed over
// later as one for a window SDL no longer knows.
void QueueUnmapConfirmation(Display* display, ::Window window);

} // namespace backend::sdl
