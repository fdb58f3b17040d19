// The four bounce clips, synthesised: short sine tones as RIFF WAVE images,
// mono, 8 bits unsigned, one per edge of the saver window.
//
// The arithmetic uses only +, -, *, / on doubles and integer phase steps (no
// library sine or exponential), so every machine makes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clipgen {

struct ClipRecipe {
    std::string fileName; // "left.wav", ...
    uint32_t sampleRate;  // samples per second
    uint32_t sampleCount; // bytes of sample data
    uint32_t frequency;   // Hz
    double endLevel;      // level where the release begins, the level after the attack being 1
    double harmonic;      // level of the second harmonic, relative to the tone
};

// Left, right, top, bottom.
const std::vector<ClipRecipe>& BounceClipRecipes();

// Fades at both ends, in milliseconds: a raised-cosine attack and release so the
// clip starts and ends on the zero line without a click.
constexpr double AttackMs = 4.0;
constexpr double ReleaseMs = 8.0;
constexpr double PeakAmplitude = 96.0; // of 127 around the zero line 128

// The clip's samples, 128 being the zero line.
std::vector<uint8_t> SynthesiseSamples(const ClipRecipe& recipe);

// The complete WAVE file image: header, "fmt " and "data" chunks, and the pad
// byte after an odd number of samples.
std::vector<uint8_t> WaveFileImage(const ClipRecipe& recipe);

// sin(2 pi turns) for any turns, to about 1e-9.
double SineOfTurns(double turns);

} // namespace clipgen
