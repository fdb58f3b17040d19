// Whether the keyboard composes decides whether the input method reads its compose table:
// a dead key or the Compose key anywhere in the map (any shift level or group) does.
// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/x11/x11_compose.h"
#include "backend/x11/xvfb_only.h"

#include <X11/keysym.h>

#include <cstdlib>

namespace backend::sdl {
namespace {

class XvfbCompose : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbTestWanted()) GTEST_SKIP() << "needs an X server of its own";
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        int first = 0, last = 0;
        XDisplayKeycodes(display_, &first, &last);
        spare_ = static_cast<KeyCode>(last); // the server's default map leaves the top free
        int perKey = 0;
        KeySym* old = XGetKeyboardMapping(display_, spare_, 1, &perKey);
        for (int i = 0; i < perKey && i < 4; ++i)
            saved_[i] = old[i];
        perKey_ = std::min(perKey, 4);
        XFree(old);
        unsetenv("XCOMPOSEFILE");
    }
    void TearDown() override {
        if (!display_) return;
        XChangeKeyboardMapping(display_, spare_, perKey_, saved_, 1);
        XSync(display_, False);
        XCloseDisplay(display_);
        unsetenv("XCOMPOSEFILE");
    }
    void put(KeySym plain, KeySym shifted) {
        KeySym syms[2] = {plain, shifted};
        XChangeKeyboardMapping(display_, spare_, 2, syms, 1);
        XSync(display_, False);
    }

    Display* display_ = nullptr;
    KeyCode spare_ = 0;
    KeySym saved_[4] = {};
    int perKey_ = 0;
};

TEST_F(XvfbCompose, OnlyAKeyboardThatComposesReadsTheTable) {
    struct Case {
        const char* what;
        KeySym plain, shifted;
        bool composes;
    };
    const Case cases[] = {
        {"letters of code page 1252", XK_eacute, XK_EuroSign, false},
        {"a dead key", XK_dead_acute, XK_a, true},
        {"a dead key on the shifted level", XK_b, XK_dead_diaeresis, true},
        {"the Compose key", XK_Multi_key, NoSymbol, true},
        {"the last dead key", XK_b, 0xFE8F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.plain, c.shifted);
        EXPECT_EQ(KeyboardComposes(display_), c.composes);
        {
            ComposeTableSkipped skip(display_);
            EXPECT_EQ(skip.skipped(), !c.composes);
            EXPECT_EQ(std::getenv("XCOMPOSEFILE") != nullptr, !c.composes);
        }
        EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr) << "left set after the start";
    }
    // A compose file the user named is theirs.
    put(XK_a, XK_A);
    setenv("XCOMPOSEFILE", "/somewhere/Compose", 1);
    {
        ComposeTableSkipped skip(display_);
        EXPECT_FALSE(skip.skipped());
    }
    ASSERT_NE(std::getenv("XCOMPOSEFILE"), nullptr);
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/somewhere/Compose");
}

} // namespace
} // namespace backend::sdl
