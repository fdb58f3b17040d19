/*
 * Turns X keysyms, key codes and modifier state into virtual-key codes, modifier bits and
 * Windows-1252 text, and remembers which keys are down. VirtualKeyOf tries the keysym ranges
 * first, then the keypad table, the table of named keys and at last the key's position.
 * TextOfKeysym goes from keysym to code point, to UTF-8 and then to the code page. KeyTracker
 * stands apart from both: it works on key codes alone and is the one part here that holds state
 * between calls.
 */
#include "backend/x11/x11_keys.h"

#include "backend/backend.h"
#include "backend/common/ansi_text.h"

// The publishing keysyms name the typographic characters of Windows-1252.
#define XK_PUBLISHING
#include <X11/X.h>
#include <X11/keysym.h>

#include <string_view>

namespace backend::sdl {

namespace {

struct KeyCode {
    KeySym sym;
    int vk;
};

// Searched by the unshifted keysym only. Left and right Shift, Control and Alt share one code
// each, which ModifiersOf relies on when it compares with 0x10, 0x11 and 0x12.
constexpr KeyCode kKeys[] = {
    {XK_BackSpace, 0x08},    {XK_Tab, 0x09},
    {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},     {XK_Escape, 0x1B},
    {XK_space, 0x20},        {XK_Prior, 0x21},
    {XK_Next, 0x22},         {XK_End, 0x23},
    {XK_Home, 0x24},         {XK_Left, 0x25},
    {XK_Up, 0x26},           {XK_Right, 0x27},
    {XK_Down, 0x28},         {XK_Print, 0x2C},
    {XK_Insert, 0x2D},       {XK_Delete, 0x2E},
    {XK_Help, 0x2F},         {XK_Shift_L, 0x10},
    {XK_Shift_R, 0x10},      {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},    {XK_Alt_L, 0x12},
    {XK_Alt_R, 0x12},        {XK_Meta_L, 0x12},
    {XK_Meta_R, 0x12},       {XK_ISO_Level3_Shift, 0x12},
    {XK_Pause, 0x13},        {XK_Caps_Lock, 0x14},
    {XK_Super_L, 0x5B},      {XK_Super_R, 0x5C},
    {XK_Menu, 0x5D},         {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B},       {XK_KP_Subtract, 0x6D},
    {XK_KP_Divide, 0x6F},    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91},  {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},        {XK_comma, 0xBC},
    {XK_minus, 0xBD},        {XK_period, 0xBE},
    {XK_slash, 0xBF},        {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB},  {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};

// Keypad keys 0..9 and the decimal point by their digit keysym: the code with Num Lock
// on, then off.
struct KeypadKey {
    KeySym sym;
    int withNumLock;
    int withoutNumLock;
};

constexpr KeypadKey kKeypad[] = {
    {XK_KP_0, 0x60, 0x2D}, {XK_KP_1, 0x61, 0x23},       {XK_KP_2, 0x62, 0x28},
    {XK_KP_3, 0x63, 0x22}, {XK_KP_4, 0x64, 0x25},       {XK_KP_5, 0x65, 0x0C},
    {XK_KP_6, 0x66, 0x27}, {XK_KP_7, 0x67, 0x24},       {XK_KP_8, 0x68, 0x26},
    {XK_KP_9, 0x69, 0x21}, {XK_KP_Decimal, 0x6E, 0x2E}, {XK_KP_Separator, 0x6E, 0x2E},
};

// The letter and digit keys by position (the key codes of the usual evdev keyboard), for
// layouts whose keys there produce other characters.
int VirtualKeyOfPosition(unsigned keycode) {
    static constexpr const char* kRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Key code of the first key in each row; it has to stay in step with kRows, and the loop bound
    // with both.
    static constexpr unsigned kFirst[] = {10, 24, 38, 52};
    for (int row = 0; row < 4; ++row) {
        const std::string_view keys = kRows[row];
        // Code 40 lies in the third row, which starts at 38, so index 2 gives 'D'. Code 47 is nine
        // past 38 and the row has nine letters, so it matches nothing and ends as kVkUnassigned.
        if (keycode >= kFirst[row] && keycode < kFirst[row] + keys.size())
            return keys[keycode - kFirst[row]];
    }
    return kVkUnassigned;
}

// Characters of Windows-1252 beyond Latin-1 that keysyms of their own name.
struct LegacyKeysym {
    KeySym sym;
    char32_t unicode;
};

constexpr LegacyKeysym kLegacy[] = {
    {XK_EuroSign, 0x20AC},
    {XK_Scaron, 0x160},
    {XK_scaron, 0x161},
    {XK_Zcaron, 0x17D},
    {XK_zcaron, 0x17E},
    {XK_OE, 0x152},
    {XK_oe, 0x153},
    {XK_Ydiaeresis, 0x178},
    {XK_ellipsis, 0x2026},
    {XK_leftsinglequotemark, 0x2018},
    {XK_rightsinglequotemark, 0x2019},
    {XK_leftdoublequotemark, 0x201C},
    {XK_rightdoublequotemark, 0x201D},
    {XK_singlelowquotemark, 0x201A},
    {XK_doublelowquotemark, 0x201E},
    {XK_dagger, 0x2020},
    {XK_doubledagger, 0x2021},
    {XK_permille, 0x2030},
    {XK_emdash, 0x2014},
    {XK_endash, 0x2013},
    {XK_enfilledcircbullet, 0x2022},
    {XK_trademark, 0x2122},
};

// Gives the code point a keysym types, or 0 when it types none that is known here.
char32_t UnicodeOf(KeySym sym) {
    // Latin-1 keysyms have the same value as their code points; the gaps leave out the control
    // ranges.
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return char32_t(sym);
    // Unicode keysyms are the code point plus 0x1000000: 0x100017E becomes 0x17E.
    if (sym >= 0x1000100 && sym <= 0x110FFFF) return char32_t(sym - 0x1000000);
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return U'0' + char32_t(sym - XK_KP_0);
    switch (sym) {
    case XK_KP_Space:
        return U' ';
    case XK_KP_Equal:
        return U'=';
    case XK_KP_Multiply:
        return U'*';
    case XK_KP_Add:
        return U'+';
    case XK_KP_Separator:
        return U',';
    case XK_KP_Subtract:
        return U'-';
    case XK_KP_Decimal:
        return U'.';
    case XK_KP_Divide:
        return U'/';
    default:
        break;
    }
    for (const LegacyKeysym& legacy : kLegacy)
        if (legacy.sym == sym) return legacy.unicode;
    return 0;
}

// Encodes one code point in one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80
// | 2 and 0x80 | 0x2C give E2 82 AC.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

int VirtualKeyOf(KeySym base, KeySym shifted, unsigned keycode, bool numLock) {
    // Both letter cases give the capital's code, since virtual keys know no case.
    if (base >= XK_a && base <= XK_z) return 'A' + int(base - XK_a);
    if (base >= XK_A && base <= XK_Z) return 'A' + int(base - XK_A);
    if (base >= XK_0 && base <= XK_9) return '0' + int(base - XK_0);
    // The F keysyms are consecutive, as are their codes: F4 is 0x70 + 3 = 0x73.
    if (base >= XK_F1 && base <= XK_F24) return 0x70 + int(base - XK_F1);
    // The digit may be on either level, so both are compared. A key with base XK_KP_Home and
    // shifted XK_KP_7 matches by the shifted one and gives 0x67 with Num Lock on, 0x24 with it
    // off.
    for (const KeypadKey& key : kKeypad)
        if (key.sym == shifted || key.sym == base)
            return numLock ? key.withNumLock : key.withoutNumLock;
    for (const KeyCode& key : kKeys)
        if (key.sym == base) return key.vk;
    // Reached when the layout puts a character on the key that no table has, such as a Cyrillic
    // letter.
    return VirtualKeyOfPosition(keycode);
}

unsigned ModifiersOf(unsigned state, int vk, bool pressed) {
    unsigned out = 0;
    if (state & ShiftMask) out |= ModShift;
    if (state & ControlMask) out |= ModCtrl;
    if (state & Mod1Mask) out |= ModAlt;
    unsigned own = 0;
    if (vk == 0x10) own = ModShift;
    if (vk == 0x11) own = ModCtrl;
    if (vk == 0x12) own = ModAlt;
    // The state is from before the event, so a press adds the key's own bit and a release takes it
    // away. Letting go of Alt with Mod1Mask and ShiftMask set leaves ModShift.
    return pressed ? out | own : out & ~own;
}

std::string TextOfKeysym(KeySym keysym) {
    const char32_t c = UnicodeOf(keysym);
    // The 0 that UnicodeOf returns for keys without a character is below 0x20, so it ends here as
    // empty text.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return {};
    return Utf8ToAnsi(Utf8Of(c));
}

KeyTracker::Press KeyTracker::press(unsigned keycode) {
    // A code beyond the bitset cannot be remembered, so such a press counts as new each time and
    // its release is not reported.
    if (keycode >= down_.size()) return Press::New;
    const bool wasDown = down_[keycode];
    down_[keycode] = true;
    return wasDown ? Press::Repeat : Press::New;
}

bool KeyTracker::release(unsigned keycode) {
    if (keycode >= down_.size() || !down_[keycode]) return false;
    down_[keycode] = false;
    return true;
}

void KeyTracker::foundDown(const char keys[32]) {
    down_.reset(); // what was let go while another window had the keyboard is up now
    // The server packs eight key codes to a byte, lowest bit first: code 37 is bit 5 of byte 4.
    for (unsigned code = 0; code < down_.size(); ++code)
        if (keys[code / 8] & (1 << (code % 8))) down_[code] = true;
}

} // namespace backend::sdl
