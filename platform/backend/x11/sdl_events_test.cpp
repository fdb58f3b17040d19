// SDL's events as the platform receives them: the right window, virtual keys with
// modifiers and repeat, typed text in Windows-1252, buttons with window and screen
// coordinates, window requests. Events are pushed into SDL's queue, so the X server
// only provides the window.
// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/x11/sdl_backend.h"
#include "backend/x11/xvfb_only.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

namespace backend::sdl {
namespace {

class XvfbEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbTestWanted()) GTEST_SKIP() << "needs an X server of its own";
        backend_ = createSdlBackend();
        ASSERT_TRUE(backend_) << "no display";
        NativeWindowSpec spec;
        spec.x = 40;
        spec.y = 30;
        spec.width = 200;
        spec.height = 100;
        spec.title = "events";
        id_ = backend_->createWindow(spec);
        ASSERT_NE(id_, 0u);
        sdlId_ = SDL_GetWindowID(SDL_GetKeyboardFocus() ? SDL_GetKeyboardFocus()
                                                        : SDL_GetWindowFromID(1));
    }

    void key(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat, Uint32 window) {
        // SDL hands on the X event of a real press just before the key-down it makes of it.
        if (type == SDL_KEYDOWN) xEvent(KeyPress);
        heldKey(type, sym, mod, repeat, window);
    }
    // A key event of SDL's own, with no X event of its own before it.
    void heldKey(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat, Uint32 window) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    void xEvent(int xType) {
        SDL_SysWMmsg message{};
        SDL_VERSION(&message.version);
        message.subsystem = SDL_SYSWM_X11;
        message.msg.x11.event.type = xType;
        SDL_Event e{};
        e.type = SDL_SYSWMEVENT;
        e.syswm.msg = &message;
        SDL_PushEvent(&e); // the queue keeps a copy of the message
    }
    void button(Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = sdlId_;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = sdlId_;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    // The events up to Quit, leaving out those the window's own mapping brings.
    std::vector<Event> received() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        std::vector<Event> out;
        Event event;
        while (backend_->waitEvent(event, backend_->nowMs() + 5000)) {
            if (event.type == EventType::Quit) break;
            if (event.type == EventType::Exposed || event.type == EventType::FocusGained ||
                event.type == EventType::FocusLost || event.type == EventType::MouseMove)
                continue;
            out.push_back(event);
        }
        return out;
    }

    std::unique_ptr<Backend> backend_;
    NativeWindowId id_ = 0;
    Uint32 sdlId_ = 0;
};

TEST_F(XvfbEvents, KeysAndText) {
    key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT, 0, sdlId_);
    key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT | KMOD_CAPS, 1, sdlId_);
    key(SDL_KEYUP, SDLK_RETURN, KMOD_NONE, 0, 999); // a window SDL does not know
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = sdlId_;
    SDL_strlcpy(text.text.text, "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD", sizeof text.text.text);
    SDL_PushEvent(&text);
    SDL_strlcpy(text.text.text, "\xE4\xB8\xAD", sizeof text.text.text); // nothing left
    SDL_PushEvent(&text);

    const std::vector<Event> events = received();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].vk, 0x73);
    EXPECT_EQ(events[0].modifiers, unsigned(ModAlt));
    EXPECT_FALSE(events[0].repeat);
    EXPECT_EQ(events[1].vk, 'A');
    EXPECT_EQ(events[1].modifiers, unsigned(ModShift));
    EXPECT_TRUE(events[1].repeat);
    EXPECT_EQ(events[2].type, EventType::KeyUp);
    EXPECT_EQ(events[2].vk, 0x0D);
    EXPECT_EQ(events[3].type, EventType::Text);
    EXPECT_EQ(events[3].text, "\xE9\x80");
    for (const Event& e : events)
        EXPECT_EQ(e.window, id_);
}

// SDL reports a modifier found held when a window gets the focus (or at a keymap
// notification) as a key-down; only one that follows its own X KeyPress is a press.
TEST_F(XvfbEvents, AKeyOnlyFoundHeldIsNoPress) {
    xEvent(FocusIn);
    heldKey(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, 0, sdlId_);
    xEvent(KeymapNotify);
    heldKey(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL, 0, sdlId_);
    key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT, 0, sdlId_);
    heldKey(SDL_KEYUP, SDLK_LALT, KMOD_NONE, 0, sdlId_);

    const std::vector<Event> events = received();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].vk, 0x10); // Shift
    EXPECT_EQ(events[1].type, EventType::KeyUp);
    EXPECT_EQ(events[1].vk, 0x12); // Alt
}

TEST_F(XvfbEvents, ButtonsAndWindowRequests) {
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 7);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 5, 7); // no such button on the platform
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 199, 99);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    windowEvent(SDL_WINDOWEVENT_MOVED); // nothing the platform is told about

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
    received();
    const uint32_t deadline = backend_->nowMs() + 50;
    Event event;
    while (backend_->waitEvent(event, deadline)) // only what mapping the window brings
        ASSERT_TRUE(event.type == EventType::Exposed || event.type == EventType::FocusGained ||
                    event.type == EventType::MouseMove);
    EXPECT_GE(static_cast<int32_t>(backend_->nowMs() - deadline), 0);
}

} // namespace
} // namespace backend::sdl
