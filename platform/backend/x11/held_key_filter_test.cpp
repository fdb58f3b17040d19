// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/x11/held_key_filter.h"

#include <X11/Xlib.h>

#include <vector>

namespace backend::sdl {
namespace {

// Only the last event of a case decides. The pointer case ends in MotionNotify and still counts as
// a press, since just FocusIn, KeymapNotify and no event at all rule one out.
TEST(HeldKeyFilter, OnlyAKeyPressEventMakesAPress) {
    struct Case {
        const char* what;
        std::vector<int> xEvents; // before the key-down
        bool press;
    } cases[] = {
        {"a modifier found held at start-up", {}, false},
        {"found held when a window gets the focus", {FocusOut, FocusIn}, false},
        {"found held at a keymap notification", {FocusIn, KeymapNotify}, false},
        {"a key pressed", {FocusIn, KeymapNotify, KeyPress}, true},
        {"a key pressed after the pointer moved", {KeyPress, KeyRelease, MotionNotify}, true},
    };
    for (const Case& c : cases) {
        // A new filter for each case keeps the last event of one from deciding the next.
        HeldKeyFilter filter(true);
        for (int type : c.xEvents)
            filter.sawXEvent(type);
        EXPECT_EQ(filter.isPress(), c.press) << c.what;
    }
}

TEST(HeldKeyFilter, WithoutXEventsEveryKeyDownIsAPress) {
    HeldKeyFilter filter(false);
    EXPECT_TRUE(filter.isPress());
    // A watching filter would now answer false; this one returns before it looks at the event.
    filter.sawXEvent(FocusIn);
    EXPECT_TRUE(filter.isPress());
}

} // namespace
} // namespace backend::sdl
