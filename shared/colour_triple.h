// A stored colour choice and the colour mode it stands for. Plain integers only, so that
// the animation model can use it without the platform.
#pragma once

#include <stdint.h>

// Red, green and blue as stored in the settings file: unsigned 16-bit numbers of which a
// pen uses the low 8 bits.
typedef struct tagColourTriple {
    uint16_t Red;
    uint16_t Green;
    uint16_t Blue;
} ColourTriple;

// How a polygon is coloured: one fixed colour, a new random colour on every tick, or a
// slowly shifting colour.
enum ColourModeValue { Fixed = 0, Random = 1, Shifting = 2 };

// The mode a stored triple stands for: a 16-bit sum of 0 is Random, one of 65533 (the
// triple 65535 65535 65535) is Shifting, anything else is a fixed colour.
inline int ColourModeOf(ColourTriple colour) {
    uint16_t sum = (uint16_t)(colour.Red + colour.Green + colour.Blue);
    if (sum == 0) return Random;
    if (sum == 65533) return Shifting;
    return Fixed;
}
