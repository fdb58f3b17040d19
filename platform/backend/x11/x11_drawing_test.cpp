// The drawing's requests are put together by the program and written beside Xlib's; their
// errors must still reach the error handling that the rest of the backend relies on (a
// trap around requests that may fail, the process's lenient handler), as the errors of
// Xlib's own requests do.
// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/x11/x11_drawing.h"
#include "backend/x11/x11_error_trap.h"
#include "backend/x11/xvfb_only.h"

#include <X11/Xlib.h>

#include <functional>
#include <memory>

namespace backend::sdl {
namespace {

TEST(XvfbDrawing, ErrorsOfItsRequestsReachTheErrorTrap) {
    if (!XvfbTestWanted()) GTEST_SKIP() << "needs an X server of its own";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    auto queue = std::make_unique<X11RequestQueue>(display);
    const LineSegment lines[] = {{0, 0, 50, 40}, {50, 40, 10, 90}};
    const PixelRect clip{0, 0, 100, 100};
    struct Case {
        const char* what;
        std::function<bool(X11Drawing&)> draw;
    };
    auto white = [&](X11Drawing& d) { return d.lines(lines, 2, clip, 0xFFFFFF); };
    const Case cases[] = {
        {"lines in a colour it drew in", white},
        {"lines in a new colour", [&](X11Drawing& d) { return d.lines(lines, 2, clip, 0x123456); }},
        {"a fill",
         [&](X11Drawing& d) {
             return d.fill({5, 5, 20, 20}, 0xFFFFFF);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ::Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
        auto drawing = std::make_unique<X11Drawing>(*queue, window);
        {
            X11ErrorTrap trap(display);
            EXPECT_TRUE(white(*drawing));
            EXPECT_FALSE(trap.failed()) << "an error where nothing was wrong";
        }
        XDestroyWindow(display, window);
        {
            X11ErrorTrap trap(display);
            EXPECT_TRUE(c.draw(*drawing));
            EXPECT_TRUE(trap.failed()) << "the drawing's error did not reach the trap";
            drawing.reset(); // a context made for the gone window is not there to free
        }
    }
    queue.reset();
    XCloseDisplay(display);
}

} // namespace
} // namespace backend::sdl
