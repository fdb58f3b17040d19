// Translation of SDL key events to the platform's virtual-key codes and modifiers.
#pragma once

#include <SDL_keyboard.h>

namespace backend::sdl {

// Virtual-key code for a key that has none of its own: the key still reaches the
// program as a key press.
constexpr int kVkUnassigned = 0xFF;

// The virtual-key code of a key. Letters and digits follow the keyboard layout where
// it produces them and fall back to the key's position otherwise; the keypad gives
// digits with Num Lock on and the navigation keys with it off.
int VirtualKeyOf(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);

// Shift, Ctrl and Alt as backend::Modifier bits.
unsigned ModifiersOf(Uint16 mod);

} // namespace backend::sdl
