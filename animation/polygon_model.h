// The model of the three polygon trails: copies, velocities, colours and ring indices, and
// the rules of start-up and of one tick. Pure: it takes a random source and the bounds of
// the drawing area and yields what to draw, what to paint over and which edges were hit;
// the window procedure turns that into pens, lines and sounds.
#pragma once

#include <stdint.h>

#include "shared/colour_triple.h"

#define POLYGON_COUNT 3
#define COORDINATE_COUNT 8 // xA, yA, xB, yB, xC, yC, xD, yD
#define HISTORY_SLOTS 41
#define MAX_LINE_COUNT 40

// One draw of the C library generator, 0 to 32767.
typedef int (*RandomProc)(void);

// The edges in the order of the bounce clips.
enum BounceEdgeValue { EdgeLeft = 0, EdgeRight = 1, EdgeTop = 2, EdgeBottom = 3 };

typedef struct tagPolygonTrail {
    // Copy s of the polygon is entry s of all eight rings, in window pixels.
    int16_t History[COORDINATE_COUNT][HISTORY_SLOTS];
    int16_t LineCount;  // 0 to 40: the ring holds LineCount + 1 copies; 0 hides the polygon
    int16_t NewestSlot; // drawn at the next tick
    int16_t OldestSlot; // painted over at the next tick, then overwritten
    int16_t Velocity[COORDINATE_COUNT]; // 2 to 11 or -12 to -3
    ColourTriple Colour;
    int ColourMode;         // Fixed, Random or Shifting
    ColourTriple PenColour; // the colour Pen is made in, each component 0 to 255
    uint16_t Pen;           // the pen handle, kept here by the window procedure
} PolygonTrail;

// One outline: the four vertices A, B, C, D as xA, yA, ..., yD.
typedef struct tagPolygonOutline {
    int16_t Polygon; // 0, 1, 2
    int16_t Points[COORDINATE_COUNT];
    ColourTriple Colour; // the pen's colour (outlines to draw only)
    int16_t NewPen;      // the pen is made anew in Colour before drawing
} PolygonOutline;

typedef struct tagPolygonPaintList {
    int16_t DrawCount;
    PolygonOutline Draw[POLYGON_COUNT];
    int16_t EraseCount;
    PolygonOutline Erase[POLYGON_COUNT];
} PolygonPaintList;

typedef struct tagEdgeHit {
    int16_t Polygon;    // 0, 1, 2
    int16_t Coordinate; // 0 to 7: xA, yA, ..., yD
    int16_t Edge;       // EdgeLeft, EdgeRight, EdgeTop, EdgeBottom
} EdgeHit;

// Both tests of a coordinate can hold when a bound is 0 or less: at most two hits each.
#define MAX_EDGE_HITS (POLYGON_COUNT * COORDINATE_COUNT * 2)

typedef struct tagEdgeHitList {
    int16_t Count;
    EdgeHit Hits[MAX_EDGE_HITS];
} EdgeHitList;

// Clears a trail and gives it its settings; a line count above 40 becomes 40 (the 16-bit
// value is taken as unsigned, as the settings file and the setup dialog hold it).
void ResetPolygonTrail(PolygonTrail* trail, int16_t lineCount, ColourTriple colour, int mode);

// The start copies in slot 0 and the start velocities, then the start colours of the
// Shifting trails; PenColour becomes the colour of each trail's first pen. Width and height
// below 1 are taken as 1.
void StartPolygonTrails(PolygonTrail trails[POLYGON_COUNT], int16_t width, int16_t height,
                        RandomProc random);

// The draw phase of a tick: the colours of the visible trails, their newest copies to
// draw and their oldest copies to paint over.
void PolygonDrawPhase(PolygonTrail trails[POLYGON_COUNT], RandomProc random,
                      PolygonPaintList* paint);

// The rest of a tick: every trail moves (the oldest slot becomes the newest copy moved by
// the velocities), the new copies are tested against the bounds, and the rings advance.
void PolygonMotionPhase(PolygonTrail trails[POLYGON_COUNT], int16_t width, int16_t height,
                        RandomProc random, EdgeHitList* hits);

// One whole tick: the draw phase, then the motion phase.
void PolygonTick(PolygonTrail trails[POLYGON_COUNT], int16_t width, int16_t height,
                 RandomProc random, PolygonPaintList* paint, EdgeHitList* hits);
