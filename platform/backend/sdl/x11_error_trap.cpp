#include "backend/sdl/x11_error_trap.h"

#include <cstdio>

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

} // namespace

void InstallLenientErrorHandler() {
    XSetErrorHandler(IgnoreError);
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
