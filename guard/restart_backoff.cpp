/*
 * Turns the current run of failed starts into a capped wait.
 */
#include "guard/restart_backoff.h"

namespace guard {

int RestartBackoff::NextWaitMs(bool cameUp) {
    if (cameUp) {
        failures_ = 0;
        return 0;
    }
    ++failures_;
    long wait = kFirstWaitMs;
    // Stopping once the cap is reached keeps the doubling from overflowing, however many failures
    // pile up.
    for (int i = 1; i < failures_ && wait < kLongestWaitMs; ++i)
        wait *= 2;
    return wait < kLongestWaitMs ? static_cast<int>(wait) : kLongestWaitMs;
}

} // namespace guard
