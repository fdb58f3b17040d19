#include "backend/x11/x11_synthetic_input.h"

#include <algorithm>
#include <array>
#include <vector>

// Xlib's header for extensions, for the hook on its conversion of events; it defines
// min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace backend::sdl {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

constexpr std::array<int, 5> kInputEvents{KeyPress, KeyRelease, ButtonPress, ButtonRelease,
                                          MotionNotify};

// Xlib's converters that ours stand in front of, per connection and event type. Only one
// connection (SDL's) is ever filtered, so a short list will do.
struct Filtered {
    Display* display;
    std::array<WireToEvent, LASTEvent> previous{};
};
std::vector<Filtered> gFiltered;

Bool DropSentInput(Display* display, XEvent* event, xEvent* wire) {
    auto it = std::find_if(gFiltered.begin(), gFiltered.end(),
                           [display](const Filtered& f) { return f.display == display; });
    if (it == gFiltered.end()) return False;
    // False: Xlib puts nothing in its queue.
    if (IsSentInput(wire)) return False;
    const WireToEvent previous = it->previous[wire->u.u.type & 0x7F];
    return previous ? previous(display, event, wire) : False;
}

} // namespace

bool IsSentInput(const void* wireEvent) {
    const auto type = *static_cast<const unsigned char*>(wireEvent);
    return (type & 0x80) != 0;
}

void IgnoreSentInput(Display* display) {
    if (!display) return;
    for (const Filtered& f : gFiltered)
        if (f.display == display) return;
    Filtered filtered{display, {}};
    for (int type : kInputEvents)
        filtered.previous[type] = XESetWireToEvent(display, type, DropSentInput);
    gFiltered.push_back(filtered);
}

} // namespace backend::sdl
