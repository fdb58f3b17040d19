#include "backend/x11/x11_error_trap.h"

#include <cstdio>

#include <unistd.h>

namespace backend::sdl {

namespace {
// Xlib calls error handlers from inside the failing call, on the one thread that
// talks to the display, so one flag is enough.
bool gErrorSeen = false;

int RecordError(Display*, XErrorEvent*) {
    gErrorSeen = true;
    return 0;
}
int IgnoreError(Display*, XErrorEvent* error) {
    static bool told = false;
    if (error->error_code == BadWindow || error->error_code == BadDrawable || told) return 0;
    told = true;
    std::fprintf(stderr, "zandorine: X error %d on request %d ignored\n", error->error_code,
                 error->request_code);
    return 0;
}

// The connection to the display is gone (the X server ended, or the session). Nothing can
// be drawn or cleaned up any more, and the normal exit would run destructors that wait on
// the dead connection for ever, so the process ends here at once.
int ConnectionLost(Display*) {
    static const char message[] = "zandorine: the connection to the display was lost\n";
    [[maybe_unused]] ssize_t written = write(2, message, sizeof message - 1);
    _exit(1);
}

} // namespace

void InstallLenientErrorHandler() {
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(ConnectionLost);
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    gErrorSeen = false;
    previous_ = XSetErrorHandler(RecordError);
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
}

bool X11ErrorTrap::failed() {
    XSync(display_, False);
    return gErrorSeen;
}

} // namespace backend::sdl
