// X key events into the platform's virtual keys, modifiers and typed characters.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace backend::sdl {

using KeySym = unsigned long; // as Xlib has it

// Virtual-key code for a key that has none of its own: the key still reaches the
// program as a key press.
constexpr int kVkUnassigned = 0xFF;

// The virtual-key code of a key, from its keysyms without modifiers (`base`) and on the
// second level (`shifted`, which tells the keypad's digits), and its key code. Letters and
// digits follow the keyboard layout where it produces them and fall back to the key's
// position otherwise; the keypad gives digits with Num Lock on and the navigation keys
// with it off.
int VirtualKeyOf(KeySym base, KeySym shifted, unsigned keycode, bool numLock);

// Shift, Ctrl and Alt of an X event's state as backend::Modifier bits, with the change
// that the event itself makes when its key is one of them (the state is the one before).
unsigned ModifiersOf(unsigned state, int vk, bool pressed);

// The Windows-1252 text a key types, from the keysym of its current level; empty for a
// key that types no printable character (or one the code page lacks).
std::string TextOfKeysym(KeySym keysym);

// Which keys are down, to tell a press from the auto-repeat of a held key. Keys found
// held when the window got the keyboard (the Ctrl and Alt of the shortcut that started
// the saver) are down but were never pressed here: their release is reported, their
// auto-repeat is a repeat, and nothing makes a press of them.
class KeyTracker {
  public:
    enum class Press { New, Repeat };
    Press press(unsigned keycode);
    // False for a key this program never saw go down: its release is no one's business.
    bool release(unsigned keycode);
    // The keys down as the server says (XQueryKeymap's 32 bytes, one bit per key code).
    void foundDown(const char keys[32]);

  private:
    std::bitset<256> down_;
};

} // namespace backend::sdl
