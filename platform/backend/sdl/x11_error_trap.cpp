#include "backend/sdl/x11_error_trap.h"

namespace backend::sdl {

namespace {
// Xlib calls error handlers from inside the failing call, on the one thread that
// talks to the display, so one flag is enough.
bool gErrorSeen = false;

int RecordError(Display*, XErrorEvent*) {
    gErrorSeen = true;
    return 0;
}
} // namespace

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
