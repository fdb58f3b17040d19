// X events as the platform receives them: the right window, virtual keys with modifiers
// and repeat, typed text in Windows-1252, buttons with window and screen coordinates,
// window requests. The events are put into the backend's own queue on its connection, so
// the X server only provides the window and the keyboard map.
// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/x11/x11_backend.h"
#include "backend/x11/xvfb_only.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

namespace backend::sdl {
namespace {

class XvfbEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbTestWanted()) GTEST_SKIP() << "needs an X server of its own";
        backend_ = createX11Backend();
        ASSERT_TRUE(backend_) << "no display";
        NativeWindowSpec spec;
        spec.x = 40;
        spec.y = 30;
        spec.width = 200;
        spec.height = 100;
        spec.title = "events";
        id_ = backend_->createWindow(spec);
        ASSERT_NE(id_, 0u);
        display_ = X11DisplayOf(*backend_);
        window_ = X11WindowOf(*backend_, id_);
        ASSERT_TRUE(display_ && window_);
        received(); // what mapping the window brought
    }

    void key(int type, KeySym keysym, unsigned state, ::Window window = 0) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display_;
        event.xkey.window = window ? window : window_;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.state = state;
        event.xkey.keycode = XKeysymToKeycode(display_, keysym);
        event.xkey.same_screen = True;
        put(event);
    }
    void button(int type, unsigned which, int x, int y) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display_;
        event.xbutton.window = window_;
        event.xbutton.root = DefaultRootWindow(display_);
        event.xbutton.button = which;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = 40 + x;
        event.xbutton.y_root = 30 + y;
        event.xbutton.same_screen = True;
        put(event);
    }
    void protocol(const char* name) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display_;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display_, name, False));
        put(event);
    }
    // In the order given (XPutBackEvent puts each at the head of the queue).
    void put(const XEvent& event) { events_.push_back(event); }

    // The events until a short wait brings none, leaving out those of focus and
    // exposure, which the window manager and the server make as they like.
    std::vector<Event> received() {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it)
            XPutBackEvent(display_, &*it);
        events_.clear();
        std::vector<Event> out;
        Event event;
        while (backend_->waitEvent(event, backend_->nowMs() + 300)) {
            if (event.type == EventType::Exposed || event.type == EventType::FocusGained ||
                event.type == EventType::FocusLost || event.type == EventType::MouseMove)
                continue;
            out.push_back(event);
        }
        return out;
    }

    std::unique_ptr<Backend> backend_;
    NativeWindowId id_ = 0;
    Display* display_ = nullptr;
    ::Window window_ = 0;
    std::vector<XEvent> events_;
};

TEST_F(XvfbEvents, KeysAndText) {
    key(KeyPress, XK_F4, Mod1Mask);
    key(KeyPress, XK_a, ShiftMask);
    key(KeyPress, XK_a, ShiftMask); // auto-repeat: no release between
    key(KeyRelease, XK_a, 0);
    key(KeyRelease, XK_Return, 0); // never seen down: not reported
    key(KeyPress, XK_Return, 0);
    key(KeyRelease, XK_Return, 0);
    key(KeyPress, XK_c, ControlMask);                    // Ctrl+C types nothing
    key(KeyPress, XK_b, 0, DefaultRootWindow(display_)); // not our window

    const std::vector<Event> events = received();
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].vk, 0x73);
    EXPECT_EQ(events[0].modifiers, unsigned(ModAlt));
    EXPECT_FALSE(events[0].repeat);
    EXPECT_EQ(events[1].type, EventType::KeyDown);
    EXPECT_EQ(events[1].vk, 'A');
    EXPECT_EQ(events[1].modifiers, unsigned(ModShift));
    EXPECT_FALSE(events[1].repeat);
    EXPECT_EQ(events[2].type, EventType::Text);
    EXPECT_EQ(events[2].text, "A");
    EXPECT_EQ(events[3].type, EventType::KeyDown);
    EXPECT_TRUE(events[3].repeat);
    EXPECT_EQ(events[4].type, EventType::Text);
    EXPECT_EQ(events[5].type, EventType::KeyUp);
    EXPECT_EQ(events[5].vk, 'A');
    EXPECT_EQ(events[6].type, EventType::KeyDown);
    EXPECT_EQ(events[6].vk, 0x0D);
    EXPECT_EQ(events[7].type, EventType::KeyUp);
    EXPECT_EQ(events[7].vk, 0x0D);
    EXPECT_EQ(events[8].type, EventType::KeyDown);
    EXPECT_EQ(events[8].vk, 'C');
    EXPECT_EQ(events[8].modifiers, unsigned(ModCtrl));
    for (const Event& e : events)
        EXPECT_EQ(e.window, id_);
}

TEST_F(XvfbEvents, ButtonsAndWindowRequests) {
    button(ButtonPress, Button3, 5, 7);
    button(ButtonPress, Button4, 5, 7); // the wheel: no button of the platform's
    button(ButtonRelease, 8, 5, 7);
    button(ButtonRelease, Button2, 199, 99);
    protocol("WM_DELETE_WINDOW");
    protocol("WM_TAKE_FOCUS"); // nothing the platform is told about

    const std::vector<Event> events = received();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EventType::ButtonDown);
    EXPECT_EQ(events[0].button, 2);
    EXPECT_EQ(events[0].x, 5);
    EXPECT_EQ(events[0].y, 7);
    EXPECT_EQ(events[0].screenX, 45);
    EXPECT_EQ(events[0].screenY, 37);
    EXPECT_EQ(events[1].type, EventType::ButtonUp);
    EXPECT_EQ(events[1].button, 3);
    EXPECT_EQ(events[1].screenX, 239);
    EXPECT_EQ(events[1].screenY, 129);
    EXPECT_EQ(events[2].type, EventType::CloseRequest);
    for (const Event& e : events)
        EXPECT_EQ(e.window, id_);
}

TEST_F(XvfbEvents, AWaitWithNothingToDeliverEndsAtTheDeadline) {
    const uint32_t deadline = backend_->nowMs() + 50;
    Event event;
    while (backend_->waitEvent(event, deadline)) // only what mapping the window brings
        ASSERT_TRUE(event.type == EventType::Exposed || event.type == EventType::FocusGained ||
                    event.type == EventType::MouseMove);
    EXPECT_GE(static_cast<int32_t>(backend_->nowMs() - deadline), 0);
}

} // namespace
} // namespace backend::sdl
