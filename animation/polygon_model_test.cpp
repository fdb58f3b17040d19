// The polygon trail model on its own: start-up, colours, motion, bounces and the ring.
#include "animation/polygon_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The platform's C library generator, written out here so the model can be checked
// against numbers worked out by hand from it.
uint32_t GeneratorState;
int GeneratorDraws;
int GeneratorRandom() {
    // The product wraps modulo 2^32, as the generator requires. From state 1 the sum is 2745024,
    // whose bits 16 to 30 give 41, the first number in the hand-worked list below.
    GeneratorState = GeneratorState * 214013u + 2531011u;
    GeneratorDraws++;
    return int((GeneratorState >> 16) & 0x7FFF);
}
void Seed(uint32_t seed) {
    GeneratorState = seed;
    GeneratorDraws = 0;
}

// A source that gives a fixed list of numbers, then 0.
std::vector<int> ScriptedNumbers;
size_t ScriptedNext;
// RandomProc is a bare function pointer without a context argument, so the script and its position
// live in globals; a test calls Script first to fill and rewind them. The position stops at the
// end of the list.
int ScriptedRandom() {
    return ScriptedNext < ScriptedNumbers.size() ? ScriptedNumbers[ScriptedNext++] : 0;
}
void Script(std::vector<int> numbers) {
    ScriptedNumbers = std::move(numbers);
    ScriptedNext = 0;
}

// Three trails reset but not started: coordinates and velocities are 0, the newest slot is 0 and
// the oldest 1. All share one colour, whose mode comes from ColourModeOf, so a test that wants
// another mode sets ColourMode afterwards.
struct Trails {
    PolygonTrail trail[POLYGON_COUNT];
    Trails(int16_t line1, int16_t line2, int16_t line3, ColourTriple colour = {255, 255, 255}) {
        int16_t lines[3] = {line1, line2, line3};
        for (int p = 0; p < POLYGON_COUNT; ++p)
            ResetPolygonTrail(&trail[p], lines[p], colour, ColourModeOf(colour));
    }
};

std::vector<int16_t> Slot(const PolygonTrail& trail, int slot) {
    std::vector<int16_t> out;
    for (int c = 0; c < COORDINATE_COUNT; ++c)
        out.push_back(trail.History[c][slot]);
    return out;
}
std::vector<int16_t> Points(const PolygonOutline& outline) {
    return std::vector<int16_t>(outline.Points, outline.Points + COORDINATE_COUNT);
}

// Every start value is a remainder of a known draw. x is taken modulo 640 and y modulo 480, so
// 18467 gives 18467 - 38 * 480 = 227; the ninth draw, 26962, gives the first velocity, 26962 % 10
// + 2 = 4.
TEST(PolygonModel, SeedOneGivesTheHandWorkedStart) {
    // srand(1): 41 18467 6334 26500 19169 15724 11478 29358 | 26962 24464 5705 28145 23281
    // 16827 9961 491 | ... draw 49 to 51: 28253 6868 25547.
    Trails trails(15, 15, 15);
    // Must be set before the start: StartPolygonTrails draws a start colour for Shifting trails
    // only, which adds the last three draws counted below.
    trails.trail[0].ColourMode = Shifting;
    Seed(1);
    StartPolygonTrails(trails.trail, 640, 480, GeneratorRandom);

    const PolygonTrail& first = trails.trail[0];
    EXPECT_EQ(Slot(first, 0), (std::vector<int16_t>{41, 227, 574, 100, 609, 364, 598, 78}));
    EXPECT_EQ(std::vector<int16_t>(first.Velocity, first.Velocity + 8),
              (std::vector<int16_t>{4, 6, 7, 7, 3, 9, 3, 3}));
    // Polygon 2 begins with draw 17 (2995) and 18 (11942).
    EXPECT_EQ(trails.trail[1].History[0][0], 2995 % 640);
    EXPECT_EQ(trails.trail[1].History[1][0], 11942 % 480);
    // The Shifting colour comes after all three start copies: 28253 6868 25547 mod 255.
    EXPECT_EQ(first.Colour.Red, 203);
    EXPECT_EQ(first.Colour.Green, 238);
    EXPECT_EQ(first.Colour.Blue, 47);
    EXPECT_EQ(first.PenColour.Red, 203);
    // Eight positions and eight velocities for each polygon, then three colour components for the
    // single Shifting trail: 51 draws.
    EXPECT_EQ(GeneratorDraws, 3 * 16 + 3);
    // The other slots stay at (0, 0), the ring at 0 and 1.
    EXPECT_EQ(Slot(first, 1), std::vector<int16_t>(8, 0));
    EXPECT_EQ(first.NewestSlot, 0);
    EXPECT_EQ(first.OldestSlot, 1);
}

TEST(PolygonModel, LineCountsAreClampedToTheNearerBound) {
    // The model compares the stored bits as unsigned. int16_t(40000) is -25536 when read as
    // signed, so a signed test against 40 would let it through as a negative count.
    struct Case {
        int16_t stored;
        int16_t expected;
    } cases[] = {
        {0, 0},
        {1, 1},
        {40, 40},
        {41, 40},
        {4464, 40},           // 70000 as the 16-bit settings read keeps it
        {int16_t(40000), 40}, // the count is unsigned in the file and the dialog
        {int16_t(65535), 40},
        {INT16_MAX, 40},
    };
    for (const Case& c : cases) {
        PolygonTrail trail;
        ResetPolygonTrail(&trail, c.stored, {1, 2, 3}, Fixed);
        EXPECT_EQ(trail.LineCount, c.expected) << c.stored;
    }
}

TEST(PolygonModel, HiddenPolygonMovesAndBouncesWithoutDrawingOrColourDraws) {
    Trails trails(0, 5, 0, {0, 0, 0}); // all Random
    Seed(7);
    StartPolygonTrails(trails.trail, 100, 80, GeneratorRandom);
    trails.trail[0].History[0][0] = 2;
    trails.trail[0].Velocity[0] = -5; // xA of the hidden polygon 1 reaches the left edge

    PolygonPaintList paint;
    // Seeding again sets the draw counter back to 0, so the check below counts the draw phase
    // alone and not the start-up.
    Seed(7);
    PolygonDrawPhase(trails.trail, GeneratorRandom, &paint);
    ASSERT_EQ(paint.DrawCount, 1);
    ASSERT_EQ(paint.EraseCount, 1);
    EXPECT_EQ(paint.Draw[0].Polygon, 1);
    EXPECT_EQ(paint.Erase[0].Polygon, 1);
    EXPECT_EQ(GeneratorDraws, 3); // one Random colour, for polygon 2 only

    EdgeHitList hits;
    PolygonMotionPhase(trails.trail, 100, 80, GeneratorRandom, &hits);
    EXPECT_EQ(trails.trail[0].History[0][1], -3);
    // At least one, because other coordinates may bounce in this small area too; xA of the first
    // polygon is tested before them, so its hit is entry 0.
    ASSERT_GE(hits.Count, 1);
    EXPECT_EQ(hits.Hits[0].Polygon, 0);
    EXPECT_EQ(hits.Hits[0].Coordinate, 0);
    EXPECT_EQ(hits.Hits[0].Edge, EdgeLeft);
    EXPECT_GE(trails.trail[0].Velocity[0], 2);
    // With no trail to keep, its ring stays at slot 0.
    EXPECT_EQ(trails.trail[0].NewestSlot, 0);
    EXPECT_EQ(trails.trail[0].OldestSlot, 0);
}

// Inside means 1 to bound - 1: 0 already counts as a hit on the left or top, and W = 100 or H = 80
// itself as a hit on the right or bottom.
TEST(PolygonModel, BounceTestsAtEachEdge) {
    const int16_t W = 100, H = 80;
    struct Case {
        int coordinate; // 0: xA, 1: yA
        int16_t landsAt;
        int expectedEdge; // -1: no turn
    } cases[] = {
        {0, 1, -1},        {0, 0, EdgeLeft},       {0, -12, EdgeLeft}, {0, W - 1, -1},
        {0, W, EdgeRight}, {0, W + 11, EdgeRight}, {1, 0, EdgeTop},    {1, 1, -1},
        {1, H - 1, -1},    {1, H, EdgeBottom},
    };
    for (const Case& c : cases) {
        Trails trails(3, 3, 3);
        for (auto& trail : trails.trail)
            for (int k = 0; k < COORDINATE_COUNT; ++k) {
                trail.History[k][0] = 40;
                trail.Velocity[k] = 2;
            }
        PolygonTrail& first = trails.trail[0];
        first.History[c.coordinate][0] = int16_t(c.landsAt - 3);
        first.Velocity[c.coordinate] = 3;
        Script({7, 7});
        EdgeHitList hits;
        PolygonMotionPhase(trails.trail, W, H, ScriptedRandom, &hits);
        EXPECT_EQ(first.History[c.coordinate][1], c.landsAt);
        if (c.expectedEdge < 0) {
            EXPECT_EQ(hits.Count, 0) << c.landsAt;
            EXPECT_EQ(first.Velocity[c.coordinate], 3);
            continue;
        }
        ASSERT_EQ(hits.Count, 1) << c.landsAt;
        EXPECT_EQ(hits.Hits[0].Edge, c.expectedEdge) << c.landsAt;
        EXPECT_EQ(hits.Hits[0].Coordinate, c.coordinate);
        bool backInside = c.expectedEdge == EdgeLeft || c.expectedEdge == EdgeTop;
        // The scripted 7 gives 9 after a left or top hit and -5 after a right or bottom one, so
        // the sign shows which way the coordinate was turned.
        EXPECT_EQ(first.Velocity[c.coordinate], backInside ? 7 % 10 + 2 : 7 % 10 - 12);
    }
}

// The first phase lands on -9 and turns the velocity to 2; the second lands on -7, still below 1,
// so it reports another hit and draws again. The model does not remember that the coordinate is
// already on its way back.
TEST(PolygonModel, CoordinateStillBeyondAnEdgeTurnsAgain) {
    Trails trails(2, 2, 2);
    for (auto& trail : trails.trail)
        for (int k = 0; k < COORDINATE_COUNT; ++k) {
            trail.History[k][0] = 40;
            trail.Velocity[k] = 2;
        }
    trails.trail[0].History[0][0] = -6;
    trails.trail[0].Velocity[0] = -3; // lands at -9
    Script({0, 0});                   // each turn: velocity 0 % 10 + 2 = 2
    EdgeHitList hits;
    PolygonMotionPhase(trails.trail, 100, 80, ScriptedRandom, &hits);
    ASSERT_EQ(hits.Count, 1);
    EXPECT_EQ(trails.trail[0].Velocity[0], 2);
    PolygonMotionPhase(trails.trail, 100, 80, ScriptedRandom, &hits);
    EXPECT_EQ(trails.trail[0].History[0][2], -7); // slot 1 + 2
    ASSERT_EQ(hits.Count, 1);
    EXPECT_EQ(hits.Hits[0].Edge, EdgeLeft);
    EXPECT_EQ(ScriptedNext, 2u); // a new velocity was drawn each time
}

TEST(PolygonModel, BothTestsHoldWhenTheBoundIsZero) {
    Trails trails(1, 1, 1);
    Script({5, 5});
    EdgeHitList hits;
    // Every coordinate lands on 2 to 11 at start; with W = H = 0 each passes the right or
    // bottom test only; a coordinate at 0 passes both.
    for (auto& trail : trails.trail)
        for (int k = 0; k < COORDINATE_COUNT; ++k)
            trail.Velocity[k] = 2;
    trails.trail[0].Velocity[0] = 0;
    PolygonMotionPhase(trails.trail, 0, 0, ScriptedRandom, &hits);
    // All 24 coordinates meet value >= 0, and xA, which stays at 0, also meets value < 1: 25 hits.
    ASSERT_EQ(hits.Count, 3 * 8 + 1);
    EXPECT_EQ(hits.Hits[0].Edge, EdgeLeft);
    EXPECT_EQ(hits.Hits[1].Edge, EdgeRight);
    EXPECT_EQ(trails.trail[0].Velocity[0], 5 - 12); // the second test's velocity stands
}

// Pen and stored colour are checked apart, as the modes treat them differently: Fixed leaves both
// alone, Random changes only the pen, and Shifting steps the stored colour and takes the pen from
// its low bytes. With k = 1, 255 becomes 256, whose low byte is 0, and 65535 wraps to 0.
TEST(PolygonModel, ColourModes) {
    struct Case {
        const char* what;
        ColourTriple stored;
        int mode;
        std::vector<int> draws;
        ColourTriple pen;
        ColourTriple colourAfter;
        bool newPen;
    } cases[] = {
        {"fixed uses the low 8 bits",
         {300, 257, 255},
         Fixed,
         {},
         {44, 1, 255},
         {300, 257, 255},
         false},
        {"random: green, red, blue",
         {0, 0, 0},
         Random,
         {10, 20, 30},
         {20, 10, 30},
         {0, 0, 0},
         true},
        {"random never reaches 255",
         {0, 0, 0},
         Random,
         {254, 255, 32767},
         {0, 254, 127},
         {0, 0, 0},
         true},
        {"shifting k=1", {255, 0, 65535}, Shifting, {1}, {0, 1, 0}, {256, 1, 0}, true},
        {"shifting k=2", {255, 0, 65535}, Shifting, {52}, {255, 1, 0}, {255, 1, 0}, true},
        {"shifting k=3", {255, 0, 65535}, Shifting, {103}, {255, 0, 0}, {255, 0, 0}, true},
        {"shifting other k", {255, 0, 65535}, Shifting, {4}, {255, 0, 255}, {255, 0, 65535}, true},
    };
    for (const Case& c : cases) {
        Trails trails(5, 0, 0);
        ResetPolygonTrail(&trails.trail[0], 5, c.stored, c.mode);
        // ResetPolygonTrail leaves PenColour at 0 and StartPolygonTrails is not called here, so
        // the low bytes are put in by hand; the Fixed case draws with exactly this value.
        trails.trail[0].PenColour = {uint16_t(c.stored.Red & 0xFF), uint16_t(c.stored.Green & 0xFF),
                                     uint16_t(c.stored.Blue & 0xFF)};
        Script(c.draws);
        PolygonPaintList paint;
        PolygonDrawPhase(trails.trail, ScriptedRandom, &paint);
        ASSERT_EQ(paint.DrawCount, 1) << c.what;
        EXPECT_EQ(ScriptedNext, c.draws.size()) << c.what;
        const ColourTriple& pen = paint.Draw[0].Colour;
        EXPECT_EQ(std::vector<int>({pen.Red, pen.Green, pen.Blue}),
                  std::vector<int>({c.pen.Red, c.pen.Green, c.pen.Blue}))
            << c.what;
        const ColourTriple& after = trails.trail[0].Colour;
        EXPECT_EQ(std::vector<int>({after.Red, after.Green, after.Blue}),
                  std::vector<int>({c.colourAfter.Red, c.colourAfter.Green, c.colourAfter.Blue}))
            << c.what;
        EXPECT_EQ(paint.Draw[0].NewPen != 0, c.newPen) << c.what;
    }
}

TEST(PolygonModel, RandomColoursOverALongRunStayBelow255) {
    Trails trails(1, 1, 1, {0, 0, 0});
    Seed(12345);
    StartPolygonTrails(trails.trail, 64, 48, GeneratorRandom);
    int highest = 0;
    for (int tick = 0; tick < 20000; ++tick) {
        PolygonPaintList paint;
        EdgeHitList hits;
        PolygonTick(trails.trail, 64, 48, GeneratorRandom, &paint, &hits);
        for (int i = 0; i < paint.DrawCount; ++i)
            highest = std::max({highest, int(paint.Draw[i].Colour.Red),
                                int(paint.Draw[i].Colour.Green), int(paint.Draw[i].Colour.Blue)});
    }
    // Equality checks both sides: 254 is reached and nothing goes above it. The run makes 20000 *
    // 3 * 3 = 180000 colour draws.
    EXPECT_EQ(highest, 254);
}

// Every copy drawn is painted over exactly LineCount ticks later, and the first LineCount
// erasures paint never-written slots at (0, 0).
TEST(PolygonModel, RingKeepsLineCountCopies) {
    for (int16_t lines : {int16_t(1), int16_t(15), int16_t(40)}) {
        Trails trails(lines, lines, lines);
        Seed(99);
        StartPolygonTrails(trails.trail, 640, 480, GeneratorRandom);
        std::vector<std::vector<int16_t>> drawn, erased;
        std::vector<int16_t> newestSeen;
        // The ring has lines + 1 slots and moves on by one each tick, so this is three full turns.
        for (int tick = 0; tick < 3 * (lines + 1); ++tick) {
            newestSeen.push_back(trails.trail[2].NewestSlot);
            PolygonPaintList paint;
            EdgeHitList hits;
            PolygonTick(trails.trail, 640, 480, GeneratorRandom, &paint, &hits);
            ASSERT_EQ(paint.DrawCount, 3);
            drawn.push_back(Points(paint.Draw[2]));
            erased.push_back(Points(paint.Erase[2]));
            EXPECT_EQ(trails.trail[2].OldestSlot, (trails.trail[2].NewestSlot + 1) % (lines + 1));
        }
        for (int tick = 0; tick < lines; ++tick)
            EXPECT_EQ(erased[tick], std::vector<int16_t>(8, 0)) << lines << " " << tick;
        // With lines = 1, tick 0 draws slot 0 and erases slot 1, then tick 1 draws slot 1 and
        // erases slot 0, the copy drawn at tick 0.
        for (size_t tick = lines; tick < erased.size(); ++tick)
            EXPECT_EQ(erased[tick], drawn[tick - lines]) << lines << " " << tick;
        // The ring uses its slots right up to index lines; for 40 that is the last of the 41.
        EXPECT_EQ(*std::max_element(newestSeen.begin(), newestSeen.end()), lines);
    }
}

TEST(PolygonModel, MotionMovesTheNewestCopyByTheVelocities) {
    Trails trails(15, 15, 15);
    Seed(1);
    StartPolygonTrails(trails.trail, 640, 480, GeneratorRandom);
    PolygonPaintList paint;
    EdgeHitList hits;
    PolygonTick(trails.trail, 640, 480, GeneratorRandom, &paint, &hits);
    // The paint list holds the copy from before the move, as the draw phase runs first and copies
    // the points out; the moved copy goes to slot 1, where xA is 41 + 4 = 45.
    EXPECT_EQ(Points(paint.Draw[0]), (std::vector<int16_t>{41, 227, 574, 100, 609, 364, 598, 78}));
    EXPECT_EQ(Slot(trails.trail[0], 1),
              (std::vector<int16_t>{45, 233, 581, 107, 612, 373, 601, 81}));
    EXPECT_EQ(hits.Count, 0);
    EXPECT_EQ(trails.trail[0].NewestSlot, 1);
    EXPECT_EQ(trails.trail[0].OldestSlot, 2);
}

} // namespace
