/*
 * Scans the keyboard map for composing keysyms and, finding none, changes the process-wide
 * XCOMPOSEFILE for the guard object's lifetime.
 */
#include "backend/x11/x11_compose.h"

#include <X11/keysym.h>

#include <cstdlib>

namespace backend::sdl {

bool KeyboardComposes(Display* display) {
    int first = 0, last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perKey = 0;
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
    if (!map) return true; // not known: as if it did
    bool composes = false;
    // The map is flat, perKey keysyms per keycode: keycodes 8 to 255 with perKey 7 give 1736
    // entries.
    for (int i = 0; i < (last - first + 1) * perKey && !composes; ++i)
        composes = map[i] == XK_Multi_key || (map[i] >= 0xFE50 && map[i] <= 0xFE8F); // dead keys
    XFree(map);
    return composes;
}

ComposeTableSkipped::ComposeTableSkipped(Display* display) {
    if (!display || std::getenv("XCOMPOSEFILE") || KeyboardComposes(display)) return;
    skipped_ = setenv("XCOMPOSEFILE", "/dev/null", 1) == 0;
}

ComposeTableSkipped::~ComposeTableSkipped() {
    // Unsetting is a full restore, because skipped_ is true only when the variable was absent
    // before.
    if (skipped_) unsetenv("XCOMPOSEFILE");
}

} // namespace backend::sdl
