/*
 * Checks both translations against tables of expected results, calling them directly with
 * xkbcommon symbols and needing no keyboard or compositor.
 */
#include "backend/wayland/xkb_keys.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace backend::wayland {
namespace {

// Key codes as wl_keyboard gives them: evdev + 8.
constexpr uint32_t kKeyA = 30 + 8, kKeyQ = 16 + 8, kKey1 = 2 + 8, kKeyKp7 = 71 + 8;

// The cases reach each stage of the lookup. On AZERTY the key at evdev 16 must give A, not the Q
// of its position, because the layout's letter wins. Cyrillic ef has no code as a symbol, so evdev
// 30 decides and gives A. The mute key matches neither a symbol nor a position and ends at 0xFF.
TEST(XkbKeys, VirtualKeys) {
    struct Case {
        const char* what;
        uint32_t base, sym, keycode;
        int vk;
    } cases[] = {
        {"a letter", XKB_KEY_a, XKB_KEY_a, kKeyA, 'A'},
        {"a shifted letter", XKB_KEY_a, XKB_KEY_A, kKeyA, 'A'},
        {"a shifted digit keeps the digit", XKB_KEY_1, XKB_KEY_exclam, kKey1, '1'},
        {"French AZERTY: the layout's letter", XKB_KEY_a, XKB_KEY_a, kKeyQ, 'A'},
        {"Cyrillic: the key's place", XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_ef, kKeyA, 'A'},
        {"Cyrillic digit row keeps digits", XKB_KEY_1, XKB_KEY_1, kKey1, '1'},
        {"keypad with Num Lock", XKB_KEY_KP_Home, XKB_KEY_KP_7, kKeyKp7, 0x67},
        {"keypad without Num Lock", XKB_KEY_KP_Home, XKB_KEY_KP_Home, kKeyKp7, 0x24},
        {"Enter", XKB_KEY_Return, XKB_KEY_Return, 28 + 8, 0x0D},
        {"Shift+Tab", XKB_KEY_Tab, XKB_KEY_ISO_Left_Tab, 15 + 8, 0x09},
        {"Escape", XKB_KEY_Escape, XKB_KEY_Escape, 1 + 8, 0x1B},
        {"F1", XKB_KEY_F1, XKB_KEY_F1, 59 + 8, 0x70},
        {"F13", XKB_KEY_F13, XKB_KEY_F13, 183 + 8, 0x7C},
        {"right Alt as AltGr", XKB_KEY_ISO_Level3_Shift, XKB_KEY_ISO_Level3_Shift, 100 + 8, 0x12},
        {"left Shift", XKB_KEY_Shift_L, XKB_KEY_Shift_L, 42 + 8, 0x10},
        {"OEM comma", XKB_KEY_comma, XKB_KEY_less, 51 + 8, 0xBC},
        {"a key with no code of its own", XKB_KEY_XF86AudioMute, XKB_KEY_XF86AudioMute, 113 + 8,
         0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyOfKeysym(c.base, c.sym, c.keycode), c.vk) << c.what;
}

// The euro sign shrinks from three bytes to the single byte 0x80, while Cyrillic ef must vanish
// without a substitute character.
TEST(XkbKeys, TypedTextIsWindows1252WithoutControlCharacters) {
    struct Case {
        const char* utf8;
        const char* ansi;
    } cases[] = {
        {"a", "a"},
        {"\xE2\x82\xAC", "\x80"}, // the euro sign
        {"\xC3\xA9", "\xE9"},     // e acute
        {"\r", ""},
        {"\x1B", ""},
        {"\x01", ""},
        {"\x7F", ""},
        {"\xD1\x84", ""}, // Cyrillic ef: not in Windows-1252
        {"", ""},
    };
    // TypedText returns a std::string, so this compares the characters, not the pointers.
    for (const Case& c : cases)
        EXPECT_EQ(TypedText(c.utf8), c.ansi) << c.utf8;
}

} // namespace
} // namespace backend::wayland
