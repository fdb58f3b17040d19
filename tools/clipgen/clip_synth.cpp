#include "clip_synth.h"

#include "little_endian.h"

namespace clipgen {
namespace {

constexpr double Pi = 3.14159265358979323846;

using tool_bytes::Put16;
using tool_bytes::Put32;
using tool_bytes::PutTag;

// 0 at the edge of a fade, 1 inside it, rising along half a cosine period.
double RaisedCosine(double position) {
    if (position <= 0) return 0;
    if (position >= 1) return 1;
    return 0.5 - 0.5 * SineOfTurns(0.25 + position / 2);
}

} // namespace

const std::vector<ClipRecipe>& BounceClipRecipes() {
    static const std::vector<ClipRecipe> recipes = {
        {"left.wav", 11025, 1526, 820, 1.0, 0.0},
        {"right.wav", 11025, 1618, 415, 2.0 / 3.0, 0.0},
        {"top.wav", 22050, 5604, 785, 1.0 / 5.0, 0.06},
        {"bottom.wav", 22050, 5693, 390, 1.0 / 3.0, 0.08},
    };
    return recipes;
}

double SineOfTurns(double turns) {
    // Reduce to [-1/2, 1/2) turns, then to [-1/4, 1/4] by symmetry, and sum the
    // Taylor series, which converges fast on that interval.
    long long whole = (long long)turns;
    double t = turns - double(whole);
    if (t >= 0.5) t -= 1.0;
    if (t < -0.5) t += 1.0;
    if (t > 0.25) t = 0.5 - t;
    if (t < -0.25) t = -0.5 - t;
    double x = 2 * Pi * t;
    double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 10; ++n) {
        term = -term * x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

std::vector<uint8_t> SynthesiseSamples(const ClipRecipe& r) {
    std::vector<uint8_t> samples(r.sampleCount);
    const double attack = AttackMs * r.sampleRate / 1000.0;
    const double release = ReleaseMs * r.sampleRate / 1000.0;
    const double last = double(r.sampleCount - 1);
    for (uint32_t n = 0; n < r.sampleCount; ++n) {
        // The phase in turns, from exact integers: frequency * n mod rate.
        uint64_t step = (uint64_t(r.frequency) * n) % r.sampleRate;
        double turns = double(step) / double(r.sampleRate);
        uint64_t step2 = (uint64_t(2 * r.frequency) * n) % r.sampleRate;
        double turns2 = double(step2) / double(r.sampleRate);
        double wave = (SineOfTurns(turns) + r.harmonic * SineOfTurns(turns2)) / (1 + r.harmonic);
        // The level falls in a straight line from 1 after the attack to endLevel
        // where the release begins.
        double body = (double(n) - attack) / (last - release - attack);
        double level = 1.0 + (r.endLevel - 1.0) * (body < 0 ? 0 : body > 1 ? 1 : body);
        double fade = RaisedCosine(double(n) / attack) * RaisedCosine((last - double(n)) / release);
        double value = 128.0 + PeakAmplitude * level * fade * wave;
        int rounded = int(value + 0.5);
        samples[n] = uint8_t(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
    }
    return samples;
}

std::vector<uint8_t> WaveFileImage(const ClipRecipe& r) {
    std::vector<uint8_t> samples = SynthesiseSamples(r);
    uint32_t pad = r.sampleCount & 1;
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 4 + 8 + 16 + 8 + r.sampleCount + pad);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);            // PCM
    Put16(out, 1);            // mono
    Put32(out, r.sampleRate); // samples per second
    Put32(out, r.sampleRate); // bytes per second: one byte per sample
    Put16(out, 1);            // block alignment
    Put16(out, 8);            // bits per sample
    PutTag(out, "data");
    Put32(out, r.sampleCount);
    out.insert(out.end(), samples.begin(), samples.end());
    if (pad) out.push_back(0);
    return out;
}

} // namespace clipgen
