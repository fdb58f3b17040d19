// The request queue writes requests that have no answer, and XCB numbers the answers it
// reads by the low 16 bits of the request they answer: an answer to a request made after
// 65,536 of the queue's requests in a row would never be found (the program would wait
// for it for ever) unless the queue asks for an answer in between.
// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/x11/x11_request_queue.h"
#include "backend/x11/xvfb_only.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <poll.h>

namespace backend::sdl {
namespace {

TEST(XvfbRequestQueue, AnAnswerAfterManyRequestsWithoutOneIsFound) {
    if (!XvfbTestWanted()) GTEST_SKIP() << "needs an X server of its own";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    xcb_connection_t* connection = XGetXCBConnection(display);
    {
        X11RequestQueue queue(display);
        constexpr uint8_t kNoOperation = 127;
        for (int i = 0; i < 70000; ++i)
            ASSERT_NE(queue.request(kNoOperation, 0, 1), nullptr);
        queue.send();
        const xcb_get_input_focus_cookie_t asked = xcb_get_input_focus(connection);
        xcb_flush(connection);
        void* answer = nullptr;
        bool found = false;
        // Seconds, where the answer takes a millisecond or so.
        for (int wait = 0; wait < 300 && !found; ++wait) {
            pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&readable, 1, 10);
            found = xcb_poll_for_reply(connection, asked.sequence, &answer, nullptr) != 0;
        }
        EXPECT_TRUE(found && answer);
        std::free(answer);
    }
    XCloseDisplay(display);
}

} // namespace
} // namespace backend::sdl
