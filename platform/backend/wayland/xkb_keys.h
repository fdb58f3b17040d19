// Translation of xkbcommon key symbols to the platform's virtual-key codes.
#pragma once

#include <cstdint>
#include <string>

namespace backend::wayland {

// The virtual-key code of a key: `baseKeysym` is what the layout puts on the key without
// modifiers, `keysym` what it makes of it with the modifiers in force (Num Lock among
// them), `keycode` the key's position (an evdev code + 8, as wl_keyboard numbers keys).
// Letters and digits follow the layout where it produces them and fall back to the key's
// position otherwise; the keypad gives digits with Num Lock on and the navigation keys with
// it off.
int VirtualKeyOfKeysym(uint32_t baseKeysym, uint32_t keysym, uint32_t keycode);

// The Windows-1252 text a key types, from the UTF-8 that xkbcommon gives for it: empty for
// control characters (Enter, Backspace, Escape and Ctrl combinations are keys, not text)
// and for characters that Windows-1252 cannot hold.
std::string TypedText(const std::string& utf8);

} // namespace backend::wayland
