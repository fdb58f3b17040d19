/*
 * Checks the key translation and the press tracking with fixed keysyms and key codes, so no X
 * server is needed. The first three tests call free functions that keep no state, and two of them
 * run through tables whose failure message names the keysym. The last test drives a single
 * KeyTracker through a sequence, where each expectation depends on the calls before it.
 */
#include "backend/x11/x11_keys.h"

#include "backend/backend.h"

#include <gtest/gtest.h>

#define XK_PUBLISHING
#include <X11/X.h>
#include <X11/keysym.h>

namespace backend::sdl {
namespace {

// The rows follow the lookup order: ranges of letters, digits and F keys, named keys, the keypad
// and then positions. The Cyrillic rows are decided by key code alone: 38 starts the ASDF row and
// 24 the QWERTY row. Codes 47 and 21 fall just outside a row, the first nine past 38 in a row of
// nine letters, the second eleven past 10 in a row of ten digits, so both give kVkUnassigned.
TEST(X11Keys, VirtualKeys) {
    struct Case {
        KeySym base, shifted;
        unsigned keycode;
        bool numLock;
        int vk;
    } cases[] = {
        {XK_a, XK_A, 38, false, 'A'},
        {XK_z, XK_Z, 52, false, 'Z'}, // the German layout's Y position still says Z
        {XK_5, XK_percent, 14, false, '5'},
        {XK_F4, XK_F4, 70, false, 0x73},
        {XK_F13, XK_F13, 191, false, 0x7C},
        {XK_Return, XK_Return, 36, false, 0x0D},
        {XK_KP_Enter, XK_KP_Enter, 104, false, 0x0D},
        {XK_ISO_Left_Tab, XK_ISO_Left_Tab, 23, false, 0x09},
        {XK_Shift_R, XK_Shift_R, 62, false, 0x10},
        {XK_Alt_L, XK_Meta_L, 64, false, 0x12},
        {XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, 108, false, 0x12},
        {XK_Super_L, XK_Super_L, 133, false, 0x5B},
        {XK_bracketleft, XK_braceleft, 34, false, 0xDB},
        // The keypad: digits with Num Lock, the navigation keys without.
        {XK_KP_Home, XK_KP_7, 79, true, 0x67},
        {XK_KP_Home, XK_KP_7, 79, false, 0x24},
        {XK_KP_Insert, XK_KP_0, 90, false, 0x2D},
        {XK_KP_Delete, XK_KP_Decimal, 91, true, 0x6E},
        {XK_KP_Begin, XK_KP_5, 84, false, 0x0C},
        {XK_KP_Add, XK_KP_Add, 86, true, 0x6B},
        // Other layouts: a Cyrillic letter keeps its position's code, a key with no code
        // of its own still arrives.
        {XK_Cyrillic_ef, XK_Cyrillic_EF, 38, false, 'A'},
        {XK_Cyrillic_tse, XK_Cyrillic_TSE, 24, false, 'Q'},
        {XK_odiaeresis, XK_Odiaeresis, 47, false, kVkUnassigned},
        {XK_dead_acute, XK_dead_grave, 21, false, kVkUnassigned},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.base, c.shifted, c.keycode, c.numLock), c.vk)
            << "keysym 0x" << std::hex << c.base << " key " << std::dec << c.keycode;
}

TEST(X11Keys, ModifiersIncludeTheChangeOfTheirOwnKey) {
    // Caps Lock is in the state but has no modifier bit of its own, so it must leave no trace; the
    // same goes for Mod2Mask below.
    EXPECT_EQ(ModifiersOf(ShiftMask | LockMask, 'A', true), unsigned(ModShift));
    EXPECT_EQ(ModifiersOf(ControlMask | Mod1Mask | Mod2Mask, 0x73, true),
              unsigned(ModCtrl | ModAlt));
    // An empty state with Alt going down must already report Alt, because X sends the state from
    // before the event.
    EXPECT_EQ(ModifiersOf(0, 0x12, true), unsigned(ModAlt)) << "Alt pressed";
    EXPECT_EQ(ModifiersOf(Mod1Mask | ShiftMask, 0x12, false), unsigned(ModShift)) << "Alt let go";
    EXPECT_EQ(ModifiersOf(ControlMask, 0x11, false), 0u);
}

// The expected strings are single Windows-1252 bytes, not UTF-8. XK_zcaron and 0x100017E take
// different paths, the table and the Unicode range, and must meet at the same byte.
TEST(X11Keys, TextInWindows1252) {
    struct Case {
        KeySym keysym;
        const char* text;
    } cases[] = {
        {XK_a, "a"},
        {XK_A, "A"},
        {XK_space, " "},
        {XK_eacute, "\xE9"},
        {XK_ydiaeresis, "\xFF"},
        {XK_EuroSign, "\x80"},
        {XK_OE, "\x8C"},
        {XK_zcaron, "\x9E"},
        {XK_rightdoublequotemark, "\x94"},
        {0x100017E, "\x9E"}, // ž as a Unicode keysym
        {XK_KP_7, "7"},
        {XK_KP_Decimal, "."},
        // No printable character, or none the code page has.
        {XK_Return, ""},
        {XK_BackSpace, ""},
        {XK_Escape, ""},
        {XK_F1, ""},
        {XK_Shift_L, ""},
        {XK_dead_acute, ""},
        {XK_Cyrillic_ef, ""},
        {0x1004E2D, ""}, // 中
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOfKeysym(c.keysym), c.text) << "keysym 0x" << std::hex << c.keysym;
}

TEST(X11Keys, PressesRepeatsAndKeysFoundHeld) {
    KeyTracker keys;
    EXPECT_EQ(keys.press(38), KeyTracker::Press::New);
    EXPECT_EQ(keys.press(38), KeyTracker::Press::Repeat) << "auto-repeat of a held key";
    EXPECT_TRUE(keys.release(38));
    EXPECT_FALSE(keys.release(38)) << "released twice";
    EXPECT_EQ(keys.press(38), KeyTracker::Press::New);
    EXPECT_FALSE(keys.release(50)) << "never seen down";

    // The window gets the keyboard with Ctrl (37) and Alt (64) held, and A let go meanwhile.
    char held[32] = {};
    // Sets the bits as XQueryKeymap does: 37 is bit 5 of byte 4, 64 is bit 0 of byte 8.
    held[37 / 8] |= char(1 << (37 % 8));
    held[64 / 8] |= char(1 << (64 % 8));
    // Key 38 is still down from the last press above, and its bit is not set in held, so this call
    // has to clear it.
    keys.foundDown(held);
    EXPECT_EQ(keys.press(64), KeyTracker::Press::Repeat) << "Alt held is no press";
    EXPECT_TRUE(keys.release(37)) << "Ctrl's release is reported";
    // The release just before took Ctrl out of the held keys, so the next press is a real one.
    EXPECT_EQ(keys.press(37), KeyTracker::Press::New);
    EXPECT_EQ(keys.press(38), KeyTracker::Press::New) << "A was let go elsewhere";
    // The tracker holds 256 codes, so 300 is neither stored nor read.
    EXPECT_EQ(keys.press(300), KeyTracker::Press::New) << "out of range";
    EXPECT_FALSE(keys.release(300));
}

} // namespace
} // namespace backend::sdl
