#include "backend/x11/x11_output.h"

#include <X11/Xlib-xcb.h>
// Xlib's own view of a connection (its output buffer); it defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace backend::sdl {

X11Output::X11Output(Display* display)
    : display_(display), connection_(XGetXCBConnection(display)), queue_(display),
      seen_(xcb_total_read(connection_)) {}

void X11Output::send() {
    if (queue_.send()) return;
    // Unlike Xlib's flush, XCB's does not go on to read the socket, which on nearly every
    // tick would find nothing.
    if (display_->bufptr != display_->buffer) xcb_flush(connection_);
}

int X11Output::takeEvents() {
    const int queued = XEventsQueued(display_, QueuedAfterReading);
    seen_ = xcb_total_read(connection_);
    return queued;
}

} // namespace backend::sdl
