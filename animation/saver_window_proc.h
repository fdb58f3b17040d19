// SCREENSAVERPROC, the window procedure of the saver window, which runs the polygon trails
// on the saver window's timer.
#pragma once

#include "win16.h"
#include "animation/polygon_model.h"

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The three trails of the running saver, polygons 1, 2, 3.
extern PolygonTrail PolygonTrails[POLYGON_COUNT];

// For tools that replay a run: when SaverSeedGiven is set, start-up seeds the generator with
// SaverSeed instead of the time.
extern BOOL SaverSeedGiven;
extern unsigned int SaverSeed;

// For tools that watch a run: called at the end of start-up with the started trails, and at
// the end of every tick with what the tick drew, painted over and bounced.
typedef void (*SaverStartWatchProc)(const PolygonTrail* trails);
typedef void (*SaverTickWatchProc)(const PolygonTrail* trails, const PolygonPaintList* paint,
                                   const EdgeHitList* hits);
extern SaverStartWatchProc SaverStartWatch;
extern SaverTickWatchProc SaverTickWatch;
