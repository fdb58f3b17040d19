// Input comes from the keyboard and the pointer only. Any client may send a window a key
// press or a click of its own making (XSendEvent); the server marks such an event as sent,
// and the program drops it before SDL sees it, so that no other program can type into the
// saver or its password prompt.
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// From now on key, button and motion events that another client sent are dropped as Xlib
// reads them from this connection. Asking again for the same connection changes nothing.
void IgnoreSentInput(Display* display);

// Whether Xlib reads the event as one another client sent: the event's first byte is its
// type, with the top bit set for a sent event.
bool IsSentInput(const void* wireEvent);

} // namespace backend::sdl
