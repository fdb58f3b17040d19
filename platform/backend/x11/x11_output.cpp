#include "backend/x11/x11_output.h"

// Xlib's own view of a connection (its output buffer); it defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace backend::sdl {

bool RequestsUnsent(Display* display) {
    return display->bufptr != display->buffer;
}

} // namespace backend::sdl
