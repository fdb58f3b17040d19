/*
 * Turns the input events of one Wayland seat into the virtual keys, typed text and pointer calls a
 * SeatSink takes. The static callbacks at the top hand each event they use to the Seat behind
 * their data pointer, or straight to its sink. The compositor's keymap must have arrived before
 * keys mean anything: key, modifiers and repeatDue do nothing until state_ exists. Modifier events
 * keep state_ current, and presses, releases and repeats read it. Since the compositor reports
 * only the press and the release, repeats are made here, by repeat_ and calls to repeatDue.
 */
#include "backend/wayland/wayland_seat.h"

#include "backend/wayland/xkb_keys.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

namespace backend::wayland {

namespace {

// The data pointer is the `this` given to each add_listener call, so a Seat must keep its address
// for as long as its Wayland objects live.
Seat& Of(void* data) {
    return *static_cast<Seat*>(data);
}

void Capabilities(void* data, wl_seat*, uint32_t caps) {
    Of(data).capabilities(caps);
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {Capabilities, SeatName};

void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    Of(data).keymap(format, fd, size);
}
// Keys found held when the keyboard comes to us are no key presses (the key that started
// the saver from a shortcut is still down): only keys pressed from now on count.
void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
    Of(data).keyboardLeft();
}
void Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    Of(data).key(key, state);
}
void Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
               uint32_t locked, uint32_t group) {
    Of(data).modifiers(depressed, latched, locked, group);
}
void RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    Of(data).repeatInfo(rate, delay);
}
// The slots are matched by position, in the protocol's event order.
const wl_keyboard_listener kKeyboardListener = {Keymap, KeyboardEnter, KeyboardLeave,
                                                Key,    Modifiers,     RepeatInfo};

void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                  wl_fixed_t y) {
    Of(data).pointerEntered(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
// Motion names no surface: the coordinates are relative to the one the last enter event gave the
// sink.
void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Of(data).sink().pointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    int which = 0;
    switch (button) {
    case BTN_LEFT:
        which = 1;
        break;
    case BTN_RIGHT:
        which = 2;
        break;
    case BTN_MIDDLE:
        which = 3;
        break;
    default:
        return; // the platform knows three buttons
    }
    Of(data).sink().pointerButton(which, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
// Empty handlers still have to fill their slots, because libwayland aborts on an event whose slot
// is null. The tenth slot can share PointerAxisDiscrete since its event has the same argument
// types.
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointerListener = {
    PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
    PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, PointerAxisDiscrete};

} // namespace

Seat::Seat(wl_seat* seat, SeatSink& sink) : seat_(seat), sink_(sink) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wl_seat_add_listener(seat_, &kSeatListener, this);
}

// The Seat owns the wl_seat it was given. The release requests tell the compositor as well as
// freeing the local object; the one for the seat itself needs wl_seat version 5 or later.
Seat::~Seat() {
    if (keyboard_) wl_keyboard_release(keyboard_);
    if (pointer_) wl_pointer_release(pointer_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
    wl_seat_release(seat_);
}

// caps is the whole current set, not a change, so it is compared with the objects already held.
// Going from 3 (pointer and keyboard) to 1 (pointer) drops the keyboard and leaves the pointer as
// it is.
void Seat::capabilities(uint32_t caps) {
    const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    // A seat that loses its last keyboard makes our keyboard object inert: a new one comes
    // with the next keyboard. (Keys pressed before the compositor has told us of a keyboard
    // that was just plugged in cannot reach us.)
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!keyboard && keyboard_) {
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
        // No release event will come from a keyboard that is gone, so a key held at that moment
        // would go on repeating.
        repeat_.stop();
    }
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!pointer && pointer_) {
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
    }
}

// The descriptor is ours and is closed on each path; the mapping outlives it. A keymap that can't
// be mapped or compiled leaves the previous one in use.
void Seat::keymap(uint32_t format, int fd, uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !context_) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap =
        xkb_keymap_new_from_string(context_, static_cast<const char*>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!keymap) return;
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    // The new state starts with no modifiers active, until the next modifiers event fills it in.
    state_ = xkb_state_new(keymap_);
}

// The query gives 1 for active, 0 for inactive and -1 for a modifier the keymap lacks, hence the
// test for more than 0. Effective covers held, latched and locked modifiers alike. state_ must not
// be null.
unsigned Seat::modifierBits() const {
    unsigned bits = 0;
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        bits |= ModShift;
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        bits |= ModCtrl;
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
        bits |= ModAlt;
    return bits;
}

// A key press, or a repeat of one: its virtual key, then what it types.
void Seat::press(uint32_t keycode, bool repeat) {
    // Two symbols are looked up: the one at level 0, which ignores Shift, and the one the current
    // modifiers produce. On a US layout Shift+A gives base `a` and sym `A`. A key with nothing at
    // level 0 uses sym for both.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    const xkb_keysym_t* base = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &base);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, keycode);
    const int vk = VirtualKeyOfKeysym(count > 0 ? base[0] : sym, sym, keycode);
    char utf8[64] = {};
    xkb_state_key_get_utf8(state_, keycode, utf8, sizeof utf8);
    sink_.keyEvent(EventType::KeyDown, vk, repeat, modifierBits(), TypedText(utf8));
    // A plain memset could be optimised away here, as the buffer is not read again.
    explicit_bzero(utf8, sizeof utf8); // it may be a character of a password
}

void Seat::key(uint32_t key, uint32_t state) {
    if (!state_) return;
    // For example KEY_A is 30 in evdev and 38 in XKB.
    const uint32_t keycode = key + 8; // evdev numbering to XKB's
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        press(keycode, false);
        // The keymap decides which keys repeat. One that doesn't, commonly a modifier, ends the
        // repeat of a key held before it.
        if (xkb_keymap_key_repeats(keymap_, keycode))
            repeat_.press(keycode, sink_.clockMs());
        else
            repeat_.stop();
        return;
    }
    repeat_.release(keycode);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    const xkb_keysym_t* base = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &base);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, keycode);
    sink_.keyEvent(EventType::KeyUp, VirtualKeyOfKeysym(count > 0 ? base[0] : sym, sym, keycode),
                   false, modifierBits(), {});
}

// Key events never update state_ themselves; the compositor's masks are the only source, so
// nothing is counted twice. The group it sends is already the effective layout, so it goes in the
// locked place with the other two layout arguments 0.
void Seat::modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

// One call may deliver several repeats if it comes late. nowMs has to be on the same clock as
// sink_.clockMs(), which timed the press.
void Seat::repeatDue(uint32_t nowMs) {
    uint32_t keycode = 0;
    while (state_ && repeat_.take(nowMs, keycode))
        press(keycode, true);
}

// No cursor over our surfaces: the saver hides it, and nothing of ours asks for one.
void Seat::pointerEntered(uint32_t serial, wl_surface* surface, double x, double y) {
    // The cursor image is undefined after each enter, so it has to be hidden anew every time, with
    // that enter's serial.
    if (pointer_) wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
    sink_.pointerEntered(surface, x, y);
}

} // namespace backend::wayland
