// Catches the X errors of a few requests instead of letting Xlib's default handler
// end the process (a capture or focus request can fail when the server's state
// changed under us).
#pragma once

#include <X11/Xlib.h>

namespace backend::sdl {

// Makes X errors outside a trap harmless for the whole process. Xlib's default
// handler ends the process on any error, and SDL can meet one by no fault of ours: it
// wakes its event wait with a message to a window on a second connection, and when
// that window was destroyed in the meantime the server answers BadWindow. Errors about
// vanished windows pass silently; any other is reported once on stderr. A lost connection
// to the display ends the process at once (the normal exit would wait on it for ever).
void InstallLenientErrorHandler();

class X11ErrorTrap {
  public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to process the requests so far; true when one of them failed.
    bool failed();

  private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

} // namespace backend::sdl
