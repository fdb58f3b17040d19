// One tick of the polygon trail model: colours, the outlines to draw and paint over,
// motion, 48 bounce tests and the ring advance. Goal: under 1 microsecond.
#include "animation/polygon_model.h"

#include <benchmark/benchmark.h>

namespace {

uint32_t State = 1;
int Generator() {
    State = State * 214013u + 2531011u;
    return int((State >> 16) & 0x7FFF);
}

void RunTicks(benchmark::State& state, ColourTriple colour, int16_t width, int16_t height) {
    PolygonTrail trails[POLYGON_COUNT];
    for (auto& trail : trails)
        ResetPolygonTrail(&trail, 40, colour, ColourModeOf(colour));
    StartPolygonTrails(trails, width, height, Generator);
    PolygonPaintList paint;
    EdgeHitList hits;
    for (auto _ : state) {
        PolygonTick(trails, width, height, Generator, &paint, &hits);
        benchmark::DoNotOptimize(paint);
        benchmark::DoNotOptimize(hits);
    }
}

void FixedColourAtFullHd(benchmark::State& state) {
    RunTicks(state, {255, 255, 255}, 1920, 1080);
}
void RandomColourAtFullHd(benchmark::State& state) {
    RunTicks(state, {0, 0, 0}, 1920, 1080);
}
void ShiftingColourInASmallWindow(benchmark::State& state) {
    // Many bounces: every few ticks a vertex reaches an edge.
    RunTicks(state, {65535, 65535, 65535}, 64, 48);
}

BENCHMARK(FixedColourAtFullHd);
BENCHMARK(RandomColourAtFullHd);
BENCHMARK(ShiftingColourInASmallWindow);

} // namespace
