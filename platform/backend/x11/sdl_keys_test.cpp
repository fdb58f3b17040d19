/*
 * Checks the key translation as plain function calls on hand-written SDL values, with no window or
 * event queue. One test runs a table of keys through the lookup, with rows for each of its stages
 * from the letter range to the unassigned code; the other checks how modifier masks are reduced.
 */
#include "backend/x11/sdl_keys.h"

#include "backend/backend.h"

#include <gtest/gtest.h>

namespace backend::sdl {
namespace {

struct KeyCase {
    SDL_Keycode sym;
    // Decides the result only when the keycode matches no range or table: SDLK_q at position A
    // stays 'Q', while an ampersand at position 1 becomes '1'.
    SDL_Scancode scancode;
    // Changes the code only for keypad digits and the decimal point; Tab with Shift is still 0x09,
    // and keypad plus is 0x6B without Num Lock.
    Uint16 mod;
    int vk;
};

TEST(SdlKeys, VirtualKeyCodes) {
    const KeyCase cases[] = {
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_SHIFT, 'Z'},
        {SDLK_q, SDL_SCANCODE_A, KMOD_NONE, 'Q'}, // AZERTY: the layout's letter wins
        {SDLK_0, SDL_SCANCODE_0, KMOD_NONE, '0'},
        {SDLK_9, SDL_SCANCODE_9, KMOD_NONE, '9'},
        {SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_NONE, '1'}, // AZERTY digit row
        {0x0444, SDL_SCANCODE_A, KMOD_NONE, 'A'},         // Cyrillic layout
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 0x70},
        {SDLK_F4, SDL_SCANCODE_F4, KMOD_ALT, 0x73},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 0x7B},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 0x25},
        {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 0x26},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 0x27},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 0x28},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 0x24},
        {SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 0x23},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 0x21},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0x22},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 0x2D},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 0x2E},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x08},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_SHIFT, 0x09},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 0x0D},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x0D},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x1B},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 0x20},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 0x10},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 0x11},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, 0x12},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, 0x67},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, 0x24}, // Num Lock off: Home
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0x2E},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, 0x6B},
        {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, KMOD_NONE, kVkUnassigned},
    };
    // A mismatch does not stop the loop, so one run reports every wrong row; the streamed inputs
    // tell which row it was.
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.sym, c.scancode, c.mod), c.vk)
            << "key " << c.sym << " scancode " << c.scancode << " mod " << c.mod;
}

TEST(SdlKeys, Modifiers) {
    EXPECT_EQ(ModifiersOf(KMOD_NONE), 0u);
    // The right-hand key alone is enough for ModShift, and the lock bits beside it must leave no
    // trace.
    EXPECT_EQ(ModifiersOf(KMOD_RSHIFT | KMOD_NUM | KMOD_CAPS), unsigned(ModShift));
    // Mixes a left and a right key to show that the two modifiers combine and the side is lost.
    EXPECT_EQ(ModifiersOf(KMOD_LCTRL | KMOD_RALT), unsigned(ModCtrl | ModAlt));
    // The GUI keys have virtual-key codes of their own but no modifier bit, so holding one reads
    // as no modifier.
    EXPECT_EQ(ModifiersOf(KMOD_GUI), 0u);
}

} // namespace
} // namespace backend::sdl
