/*
 * Turns a key of an xkbcommon layout into a virtual-key code, and the UTF-8 it types into
 * Windows-1252 text. The two functions share no state; the tables are constants, searched from
 * front to back. The key lookup tries the keypad by the modified symbol, then the unmodified
 * symbol by range and table, then the key's position, and ends at 0xFF. An earlier match hides the
 * later steps, so their order is part of the result.
 */
#include "backend/wayland/xkb_keys.h"

#include "backend/common/ansi_text.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace backend::wayland {

namespace {

// A key that has no virtual-key code of its own still reaches the program as a key press.
constexpr int kVkUnassigned = 0xFF;

struct KeyCode {
    uint32_t keysym;
    int vk;
};

constexpr KeyCode kKeys[] = {
    {XKB_KEY_BackSpace, 0x08},    {XKB_KEY_Tab, 0x09},
    {XKB_KEY_ISO_Left_Tab, 0x09}, {XKB_KEY_Return, 0x0D},
    {XKB_KEY_KP_Enter, 0x0D},     {XKB_KEY_Escape, 0x1B},
    {XKB_KEY_space, 0x20},        {XKB_KEY_Prior, 0x21},
    {XKB_KEY_Next, 0x22},         {XKB_KEY_End, 0x23},
    {XKB_KEY_Home, 0x24},         {XKB_KEY_Left, 0x25},
    {XKB_KEY_Up, 0x26},           {XKB_KEY_Right, 0x27},
    {XKB_KEY_Down, 0x28},         {XKB_KEY_Print, 0x2C},
    {XKB_KEY_Insert, 0x2D},       {XKB_KEY_Delete, 0x2E},
    {XKB_KEY_Help, 0x2F},         {XKB_KEY_Shift_L, 0x10},
    {XKB_KEY_Shift_R, 0x10},      {XKB_KEY_Control_L, 0x11},
    {XKB_KEY_Control_R, 0x11},    {XKB_KEY_Alt_L, 0x12},
    {XKB_KEY_Alt_R, 0x12},        {XKB_KEY_ISO_Level3_Shift, 0x12},
    {XKB_KEY_Pause, 0x13},        {XKB_KEY_Caps_Lock, 0x14},
    {XKB_KEY_Super_L, 0x5B},      {XKB_KEY_Super_R, 0x5C},
    {XKB_KEY_Menu, 0x5D},         {XKB_KEY_KP_Multiply, 0x6A},
    {XKB_KEY_KP_Add, 0x6B},       {XKB_KEY_KP_Subtract, 0x6D},
    {XKB_KEY_KP_Divide, 0x6F},    {XKB_KEY_Num_Lock, 0x90},
    {XKB_KEY_Scroll_Lock, 0x91},  {XKB_KEY_semicolon, 0xBA},
    {XKB_KEY_equal, 0xBB},        {XKB_KEY_comma, 0xBC},
    {XKB_KEY_minus, 0xBD},        {XKB_KEY_period, 0xBE},
    {XKB_KEY_slash, 0xBF},        {XKB_KEY_grave, 0xC0},
    {XKB_KEY_bracketleft, 0xDB},  {XKB_KEY_backslash, 0xDC},
    {XKB_KEY_bracketright, 0xDD}, {XKB_KEY_apostrophe, 0xDE},
};

// The keypad's keys as the layout gives them: digits with Num Lock on, the navigation
// keys with it off.
constexpr KeyCode kKeypad[] = {
    {XKB_KEY_KP_0, 0x60},      {XKB_KEY_KP_1, 0x61},       {XKB_KEY_KP_2, 0x62},
    {XKB_KEY_KP_3, 0x63},      {XKB_KEY_KP_4, 0x64},       {XKB_KEY_KP_5, 0x65},
    {XKB_KEY_KP_6, 0x66},      {XKB_KEY_KP_7, 0x67},       {XKB_KEY_KP_8, 0x68},
    {XKB_KEY_KP_9, 0x69},      {XKB_KEY_KP_Decimal, 0x6E}, {XKB_KEY_KP_Insert, 0x2D},
    {XKB_KEY_KP_End, 0x23},    {XKB_KEY_KP_Down, 0x28},    {XKB_KEY_KP_Next, 0x22},
    {XKB_KEY_KP_Left, 0x25},   {XKB_KEY_KP_Begin, 0x0C},   {XKB_KEY_KP_Right, 0x27},
    {XKB_KEY_KP_Home, 0x24},   {XKB_KEY_KP_Up, 0x26},      {XKB_KEY_KP_Prior, 0x21},
    {XKB_KEY_KP_Delete, 0x2E},
};

// The letter keys of a US keyboard by evdev code, row by row.
constexpr struct {
    // The letters of a row have consecutive evdev codes, so letters[i] is the key at firstCode +
    // i: D is 30 + 2 = 32.
    uint32_t firstCode;
    const char* letters;
} kLetterRows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

constexpr uint32_t kEvdevOffset = 8;

} // namespace

int VirtualKeyOfKeysym(uint32_t baseKeysym, uint32_t keysym, uint32_t keycode) {
    // The keypad is looked up by the modified symbol, because the unmodified one does not change
    // with Num Lock: KP_7 gives 0x67, KP_Home 0x24.
    for (const KeyCode& key : kKeypad)
        if (key.keysym == keysym) return key.vk;
    // From here on modifiers no longer count: Shift+1 arrives as an exclamation mark, but its base
    // symbol still gives '1'.
    const uint32_t sym = baseKeysym;
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return 'A' + int(sym - XKB_KEY_a);
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return 'A' + int(sym - XKB_KEY_A);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return '0' + int(sym - XKB_KEY_0);
    // The function-key symbols are consecutive, as are their codes: F13 is 0x70 + 12 = 0x7C.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24) return 0x70 + int(sym - XKB_KEY_F1);
    for (const KeyCode& key : kKeys)
        if (key.keysym == sym) return key.vk;
    // Layouts whose letter and digit keys produce other characters keep the codes of the
    // key positions, so mnemonics and shortcuts still work.
    if (keycode < kEvdevOffset) return kVkUnassigned;
    // The check above keeps this unsigned subtraction from wrapping round.
    const uint32_t evdev = keycode - kEvdevOffset;
    // The digit row runs 1 to 9 and then 0, so evdev 11 needs a case of its own.
    if (evdev >= 2 && evdev <= 10) return '1' + int(evdev - 2);
    if (evdev == 11) return '0';
    for (const auto& row : kLetterRows) {
        const std::string letters = row.letters;
        // Codes between the rows match none of them: 26 is just past P (16 + 9 = 25).
        if (evdev >= row.firstCode && evdev < row.firstCode + letters.size())
            return letters[evdev - row.firstCode];
    }
    return kVkUnassigned;
}

std::string TypedText(const std::string& utf8) {
    std::string text;
    for (char c : sdl::Utf8ToAnsi(utf8)) {
        // Where char is signed, the euro sign's byte 0x80 would be negative and fail the test for
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) text += c;
    }
    return text;
}

} // namespace backend::wayland
