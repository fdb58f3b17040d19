// The C library's random generator as the platform's C library has it: a
// linear congruential generator whose results are bits 16 to 30 of the state.
// Programs depend on its exact sequence for a given seed, so glibc's rand,
// which differs, is not used.
#include "win16.h"

#include <cstdint>

namespace {
uint32_t state = 1; // as if srand(1) had been called
}

extern "C" {

void Win16Srand(unsigned int seed) {
    state = seed;
}

int Win16Rand(void) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

} // extern "C"
