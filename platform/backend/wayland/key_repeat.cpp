#include "backend/wayland/key_repeat.h"

namespace backend::wayland {

void KeyRepeat::configure(int rate, int delayMs) {
    rate_ = rate < 0 ? 0 : rate;
    delayMs_ = delayMs < 0 ? 0 : delayMs;
    if (rate_ == 0) held_ = false;
}

void KeyRepeat::press(uint32_t key, uint32_t nowMs) {
    if (rate_ == 0) return;
    held_ = true;
    key_ = key;
    dueMs_ = nowMs + static_cast<uint32_t>(delayMs_);
}

void KeyRepeat::release(uint32_t key) {
    if (key == key_) held_ = false;
}

uint32_t KeyRepeat::nextDueMs() const {
    return held_ ? dueMs_ : UINT32_MAX;
}

bool KeyRepeat::take(uint32_t nowMs, uint32_t& key) {
    if (!held_ || static_cast<int32_t>(nowMs - dueMs_) < 0) return false;
    key = key_;
    // The next one is due a period after this one was, not after it was taken, so a late
    // wake-up does not slow the rate; one far behind (the program was busy) starts afresh.
    const uint32_t period = static_cast<uint32_t>(1000 / rate_);
    dueMs_ += period ? period : 1;
    if (static_cast<int32_t>(nowMs - dueMs_) > static_cast<int32_t>(10 * period))
        dueMs_ = nowMs + period;
    return true;
}

} // namespace backend::wayland
