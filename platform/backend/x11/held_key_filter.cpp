/*
 * Judges a key-down by the type of the last X event seen before it.
 */
#include "backend/x11/held_key_filter.h"

#include <X11/Xlib.h>

namespace backend::sdl {

bool HeldKeyFilter::isPress() const {
    if (!watching_) return true;
    return lastXEvent_ != 0 && lastXEvent_ != FocusIn && lastXEvent_ != KeymapNotify;
}

} // namespace backend::sdl
