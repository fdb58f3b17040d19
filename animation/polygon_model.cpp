// The rules of the polygon trails.
#include "animation/polygon_model.h"

#include <string.h>

static uint8_t LowByte(uint16_t value) {
    return (uint8_t)(value & 0xFF);
}

static ColourTriple PenColourOf(ColourTriple colour) {
    ColourTriple pen;
    pen.Red = LowByte(colour.Red);
    pen.Green = LowByte(colour.Green);
    pen.Blue = LowByte(colour.Blue);
    return pen;
}

void ResetPolygonTrail(PolygonTrail* trail, int16_t lineCount, ColourTriple colour, int mode) {
    memset(trail, 0, sizeof *trail);
    // The ring has 41 slots; its indices must never leave them. The settings file and the
    // setup dialog hold the count as an unsigned number, so anything above 40 (65533
    // included) is nearest to 40.
    if ((uint16_t)lineCount > MAX_LINE_COUNT) lineCount = MAX_LINE_COUNT;
    trail->LineCount = lineCount;
    trail->NewestSlot = 0;
    trail->OldestSlot = 1;
    trail->Colour = colour;
    trail->ColourMode = mode;
}

void StartPolygonTrails(PolygonTrail trails[POLYGON_COUNT], int16_t width, int16_t height,
                        RandomProc random) {
    int polygon;
    int coordinate;

    // The start positions are remainders of divisions by the bounds.
    if (width < 1) width = 1;
    if (height < 1) height = 1;

    for (polygon = 0; polygon < POLYGON_COUNT; polygon++) {
        PolygonTrail* trail = &trails[polygon];
        for (coordinate = 0; coordinate < COORDINATE_COUNT; coordinate += 2) {
            trail->History[coordinate][0] = (int16_t)(random() % width);
            trail->History[coordinate + 1][0] = (int16_t)(random() % height);
        }
        // Every vertex starts moving right and down.
        for (coordinate = 0; coordinate < COORDINATE_COUNT; coordinate++)
            trail->Velocity[coordinate] = (int16_t)(random() % 10 + 2);
    }

    for (polygon = 0; polygon < POLYGON_COUNT; polygon++) {
        PolygonTrail* trail = &trails[polygon];
        if (trail->ColourMode == Shifting) {
            trail->Colour.Red = (uint16_t)(random() % 255);
            trail->Colour.Green = (uint16_t)(random() % 255);
            trail->Colour.Blue = (uint16_t)(random() % 255);
        }
        // A Random trail's first pen is made from its stored triple; the first tick
        // replaces it before anything is drawn with it.
        trail->PenColour = PenColourOf(trail->Colour);
    }
}

static void CopyOutline(const PolygonTrail* trail, int polygon, int slot, PolygonOutline* outline) {
    int coordinate;
    outline->Polygon = (int16_t)polygon;
    for (coordinate = 0; coordinate < COORDINATE_COUNT; coordinate++)
        outline->Points[coordinate] = trail->History[coordinate][slot];
}

// A new colour for the trail's pen by its mode; gives 1 when the pen is to be made anew.
static int NextPenColour(PolygonTrail* trail, RandomProc random) {
    int shift;

    switch (trail->ColourMode) {
    case Random:
        // The first draw is green, the second red, the third blue; 255 never comes.
        trail->PenColour.Green = (uint16_t)(random() % 255);
        trail->PenColour.Red = (uint16_t)(random() % 255);
        trail->PenColour.Blue = (uint16_t)(random() % 255);
        return 1;
    case Shifting:
        // Blue steps on 3 ticks in 50, green on 2, red on 1; the pen is new every tick.
        shift = random() % 50;
        if (shift == 1) {
            trail->Colour.Red++;
            trail->Colour.Green++;
            trail->Colour.Blue++;
        } else if (shift == 2) {
            trail->Colour.Green++;
            trail->Colour.Blue++;
        } else if (shift == 3) {
            trail->Colour.Blue++;
        }
        trail->PenColour = PenColourOf(trail->Colour);
        return 1;
    default:
        return 0;
    }
}

void PolygonDrawPhase(PolygonTrail trails[POLYGON_COUNT], RandomProc random,
                      PolygonPaintList* paint) {
    int polygon;

    paint->DrawCount = 0;
    for (polygon = 0; polygon < POLYGON_COUNT; polygon++) {
        PolygonTrail* trail = &trails[polygon];
        PolygonOutline* outline;
        if (trail->LineCount == 0) continue;
        outline = &paint->Draw[paint->DrawCount++];
        outline->NewPen = (int16_t)NextPenColour(trail, random);
        outline->Colour = trail->PenColour;
        CopyOutline(trail, polygon, trail->NewestSlot, outline);
    }

    paint->EraseCount = 0;
    for (polygon = 0; polygon < POLYGON_COUNT; polygon++) {
        PolygonTrail* trail = &trails[polygon];
        PolygonOutline* outline;
        if (trail->LineCount == 0) continue;
        outline = &paint->Erase[paint->EraseCount++];
        outline->NewPen = 0;
        outline->Colour.Red = 0;
        outline->Colour.Green = 0;
        outline->Colour.Blue = 0;
        CopyOutline(trail, polygon, trail->OldestSlot, outline);
    }
}

static void AddHit(EdgeHitList* hits, int polygon, int coordinate, int edge) {
    EdgeHit* hit = &hits->Hits[hits->Count++];
    hit->Polygon = (int16_t)polygon;
    hit->Coordinate = (int16_t)coordinate;
    hit->Edge = (int16_t)edge;
}

static int16_t NextSlot(int16_t slot, int16_t lineCount) {
    return slot < lineCount ? (int16_t)(slot + 1) : (int16_t)0;
}

void PolygonMotionPhase(PolygonTrail trails[POLYGON_COUNT], int16_t width, int16_t height,
                        RandomProc random, EdgeHitList* hits) {
    int polygon;
    int coordinate;

    // Motion, whatever the line count: a hidden polygon moves and bounces all the same.
    for (polygon = 0; polygon < POLYGON_COUNT; polygon++) {
        PolygonTrail* trail = &trails[polygon];
        for (coordinate = 0; coordinate < COORDINATE_COUNT; coordinate++)
            trail->History[coordinate][trail->OldestSlot] =
                (int16_t)(trail->History[coordinate][trail->NewestSlot] +
                          trail->Velocity[coordinate]);
    }

    // The new copy stays where it was computed, even beyond an edge; only the velocity
    // turns, so the turn shows from the next copy on.
    hits->Count = 0;
    for (polygon = 0; polygon < POLYGON_COUNT; polygon++) {
        PolygonTrail* trail = &trails[polygon];
        for (coordinate = 0; coordinate < COORDINATE_COUNT; coordinate++) {
            int16_t value = trail->History[coordinate][trail->OldestSlot];
            int isX = coordinate % 2 == 0;
            if (value < 1) {
                trail->Velocity[coordinate] = (int16_t)(random() % 10 + 2);
                AddHit(hits, polygon, coordinate, isX ? EdgeLeft : EdgeTop);
            }
            if (value >= (isX ? width : height)) {
                trail->Velocity[coordinate] = (int16_t)(random() % 10 - 12);
                AddHit(hits, polygon, coordinate, isX ? EdgeRight : EdgeBottom);
            }
        }
    }

    for (polygon = 0; polygon < POLYGON_COUNT; polygon++) {
        PolygonTrail* trail = &trails[polygon];
        trail->NewestSlot = NextSlot(trail->NewestSlot, trail->LineCount);
        trail->OldestSlot = NextSlot(trail->OldestSlot, trail->LineCount);
    }
}

void PolygonTick(PolygonTrail trails[POLYGON_COUNT], int16_t width, int16_t height,
                 RandomProc random, PolygonPaintList* paint, EdgeHitList* hits) {
    PolygonDrawPhase(trails, random, paint);
    PolygonMotionPhase(trails, width, height, random, hits);
}
