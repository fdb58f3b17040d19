/*
 * Counts milliseconds from the first call, which itself returns about 0; the 32-bit result wraps
 * round after roughly 49.7 days.
 */
#include "backend/common/monotonic_clock.h"

#include <ctime>

namespace backend::sdl {

namespace {

uint64_t NowMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

} // namespace

uint32_t MonotonicMs() {
    static const uint64_t start = NowMicroseconds();
    return static_cast<uint32_t>((NowMicroseconds() - start) / 1000u);
}

} // namespace backend::sdl
