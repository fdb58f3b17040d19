/*
 * Resolves an SDL key to a virtual-key code in stages, the first match winning: arithmetic on runs
 * of consecutive keycodes, the keypad table, the table of fixed codes, and last the key's physical
 * position. Modifier bits are reduced separately, and within the key lookup only Num Lock matters.
 * Both functions work from their arguments and constant tables alone, so calls may come in any
 * order.
 */
#include "backend/x11/sdl_keys.h"

#include "backend/backend.h"

namespace backend::sdl {

namespace {

struct KeyCode {
    SDL_Keycode sym;
    int vk;
};

// Several keys may share a code: both Shift keys give 0x10, and Return and keypad Enter both give
// 0x0D, so a code cannot be turned back into one key. The keypad operators are here because Num
// Lock does not change them.
constexpr KeyCode kKeys[] = {
    {SDLK_BACKSPACE, 0x08},    {SDLK_TAB, 0x09},          {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D},     {SDLK_RETURN2, 0x0D},      {SDLK_ESCAPE, 0x1B},
    {SDLK_SPACE, 0x20},        {SDLK_PAGEUP, 0x21},       {SDLK_PAGEDOWN, 0x22},
    {SDLK_END, 0x23},          {SDLK_HOME, 0x24},         {SDLK_LEFT, 0x25},
    {SDLK_UP, 0x26},           {SDLK_RIGHT, 0x27},        {SDLK_DOWN, 0x28},
    {SDLK_PRINTSCREEN, 0x2C},  {SDLK_INSERT, 0x2D},       {SDLK_DELETE, 0x2E},
    {SDLK_HELP, 0x2F},         {SDLK_LSHIFT, 0x10},       {SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},        {SDLK_RCTRL, 0x11},        {SDLK_LALT, 0x12},
    {SDLK_RALT, 0x12},         {SDLK_PAUSE, 0x13},        {SDLK_CAPSLOCK, 0x14},
    {SDLK_LGUI, 0x5B},         {SDLK_RGUI, 0x5C},         {SDLK_APPLICATION, 0x5D},
    {SDLK_KP_MULTIPLY, 0x6A},  {SDLK_KP_PLUS, 0x6B},      {SDLK_KP_MINUS, 0x6D},
    {SDLK_KP_DIVIDE, 0x6F},    {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    {SDLK_SEMICOLON, 0xBA},    {SDLK_EQUALS, 0xBB},       {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD},        {SDLK_PERIOD, 0xBE},       {SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, 0xC0},    {SDLK_LEFTBRACKET, 0xDB},  {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

// Keypad keys 1..9, 0 and the decimal point: the code with Num Lock on, then off.
struct KeypadKey {
    SDL_Keycode sym;
    int withNumLock;
    int withoutNumLock;
};

constexpr KeypadKey kKeypad[] = {
    {SDLK_KP_0, 0x60, 0x2D}, {SDLK_KP_1, 0x61, 0x23},      {SDLK_KP_2, 0x62, 0x28},
    {SDLK_KP_3, 0x63, 0x22}, {SDLK_KP_4, 0x64, 0x25},      {SDLK_KP_5, 0x65, 0x0C},
    {SDLK_KP_6, 0x66, 0x27}, {SDLK_KP_7, 0x67, 0x24},      {SDLK_KP_8, 0x68, 0x26},
    {SDLK_KP_9, 0x69, 0x21}, {SDLK_KP_PERIOD, 0x6E, 0x2E},
};

} // namespace

int VirtualKeyOf(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
    // Relies on SDL numbering the letters consecutively, in lower case whatever the Shift state;
    // the result is the upper-case letter.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return 0x70 + (sym - SDLK_F1);
    // SDL numbers F13 to F24 apart from F1 to F12, while the virtual keys run on: F12 is 0x70 + 11
    // = 0x7B and F13 is 0x7C.
    if (sym >= SDLK_F13 && sym <= SDLK_F24) return 0x7C + (sym - SDLK_F13);
    for (const KeypadKey& key : kKeypad)
        if (key.sym == sym) return (mod & KMOD_NUM) ? key.withNumLock : key.withoutNumLock;
    // Must come before the position fallback: on AZERTY the key at the M position types a comma
    // and has to give 0xBC, not 'M'.
    for (const KeyCode& key : kKeys)
        if (key.sym == sym) return key.vk;
    // Layouts whose letter and digit keys produce other characters keep the codes of
    // the key positions, so mnemonics and shortcuts still work.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    // SDL's scancode for 0 follows the one for 9, so the sum above would turn it into ':' instead
    // of '0'.
    if (scancode == SDL_SCANCODE_0) return '0';
    return kVkUnassigned;
}

unsigned ModifiersOf(Uint16 mod) {
    unsigned out = 0;
    // Each KMOD mask covers the left and right key, so either one sets the bit; Caps Lock, Num
    // Lock and the GUI keys are dropped.
    if (mod & KMOD_SHIFT) out |= ModShift;
    if (mod & KMOD_CTRL) out |= ModCtrl;
    if (mod & KMOD_ALT) out |= ModAlt;
    return out;
}

} // namespace backend::sdl
