// Auto-repeat of a held key at the rate the compositor gives (wl_keyboard.repeat_info):
// Wayland leaves repeating to the client.
#pragma once

#include <cstdint>

namespace backend::wayland {

class KeyRepeat {
  public:
    // `rate` repeats a second (0: keys do not repeat) after `delayMs`.
    void configure(int rate, int delayMs);
    // A key that repeats went down at `nowMs`: it repeats from then on until released or
    // another key goes down.
    void press(uint32_t key, uint32_t nowMs);
    void release(uint32_t key);
    void stop() { held_ = false; }
    // When the next repeat is due; UINT32_MAX when none.
    uint32_t nextDueMs() const;
    // True (and the key in `key`) when a repeat is due at `nowMs`; each call takes one.
    bool take(uint32_t nowMs, uint32_t& key);

  private:
    int rate_ = 25;
    int delayMs_ = 600;
    bool held_ = false;
    uint32_t key_ = 0;
    uint32_t dueMs_ = 0;
};

} // namespace backend::wayland
